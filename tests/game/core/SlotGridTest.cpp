// The slot grid and the play region: lookups, neighbours, positions and the derived heights.
#include <algorithm>
#include <set>
#include <utility>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "game/core/EngineProxy.h"
#include "game/core/LevelRuntime.h"
#include "tests/game/core/CoreFixtures.h"
#include "tests/testkit/TestKit.h"

namespace {

using Slot = std::pair<int, int>;

// Keeps the order of the list, so that the tests can compare order as well as content.
std::vector<Slot> Slots(const std::vector<Dummy*>& dummies) {
    std::vector<Slot> out;
    for (const Dummy* d : dummies)
        out.emplace_back(d->Row(), d->Col());
    return out;
}

class SlotGridTest : public ::testing::Test {
protected:
    // The grid does not come with the runtime's constructor: CreateLogicDummy builds it, and the
    // tests below look up slots straight away. The level itself holds no balls.
    SlotGridTest() : runtime(corefix::Level({}), corefix::Catalogue()) {
        runtime.CreateLogicDummy();
    }
    LevelRuntime runtime;
};

TEST_F(SlotGridTest, GridHasStaggeredRowsInMapOrder) {
    // 25 even rows of 10 slots and 25 odd rows of 9 make 250 + 225 = 475.
    ASSERT_EQ(runtime.Squares().size(), 475u);
    for (size_t i = 0; i < runtime.Squares().size(); ++i) {
        const Dummy& d = *runtime.Squares()[i];
        // Position in the list, map index and lookup by row and column must all lead to the same
        // slot.
        ASSERT_EQ(LevelData::MapIndex(d.Row(), d.Col()), static_cast<int>(i));
        ASSERT_EQ(runtime.GetSquare(d.Row(), d.Col()), &d);
    }
    // Column 9 exists on even rows only. A slot outside the grid gives null and does not wrap into
    // the next row.
    EXPECT_NE(runtime.GetSquare(0, 9), nullptr);
    EXPECT_EQ(runtime.GetSquare(1, 9), nullptr);
    EXPECT_EQ(runtime.GetSquare(50, 0), nullptr);
    EXPECT_EQ(runtime.GetSquare(-1, 0), nullptr);
    EXPECT_EQ(runtime.GetSquare(3, -1), nullptr);
    // The ID is row * 100 + column: 12 * 100 + 7.
    EXPECT_EQ(runtime.GetSquare(12, 7)->ID(), 1207);
    EXPECT_EQ(Slots(runtime.GetFristRow()),
              (std::vector<Slot>{
                  {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}}));
}

TEST_F(SlotGridTest, NeighboursOfBorderAndInnerSlotsInOrder) {
    struct Case {
        Slot slot;
        std::vector<Slot> near;
    };
    // The order is left, right, the row above, the row below, with missing slots left out. In the
    // rows above and below, the same column comes first, then the column before it on even rows or
    // after it on odd ones. So {0, 9} has only {1, 8} below, since row 1 ends at column 8.
    const Case cases[] = {
        {{0, 0}, {{0, 1}, {1, 0}}},
        {{0, 9}, {{0, 8}, {1, 8}}},
        {{1, 0}, {{1, 1}, {0, 0}, {0, 1}, {2, 0}, {2, 1}}},
        {{1, 8}, {{1, 7}, {0, 8}, {0, 9}, {2, 8}, {2, 9}}},
        {{2, 0}, {{2, 1}, {1, 0}, {3, 0}}},
        {{2, 5}, {{2, 4}, {2, 6}, {1, 5}, {1, 4}, {3, 5}, {3, 4}}},
        {{49, 4}, {{49, 3}, {49, 5}, {48, 4}, {48, 5}}},
    };
    for (const Case& c : cases) {
        const Dummy* d = runtime.GetSquare(c.slot.first, c.slot.second);
        EXPECT_EQ(Slots(d->NearDummys()), c.near) << c.slot.first << "," << c.slot.second;
    }
}

TEST_F(SlotGridTest, LargerRadiusGrowsRingByRingAndHoldsTheSlotItself) {
    const Dummy* d = runtime.GetSquare(4, 4);
    // The second ring is made of the neighbours of the first, less those already listed. The slot
    // itself comes in that way, being a neighbour of its neighbours.
    auto two = d->GetSquaresAround(2);
    const auto slots = Slots(two);
    std::set<Slot> unique(slots.begin(), slots.end());
    EXPECT_EQ(unique.size(), two.size());
    EXPECT_TRUE(unique.count({4, 4}));
    // One slot, 6 around it and 12 around those; {4, 4} is far enough from the borders to lose
    // none.
    EXPECT_EQ(two.size(), 19u);  // a full hexagon of radius 2
    // The first ring comes first, in its own order.
    auto one = d->GetSquaresAround(1);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), two.begin()));
    // In the corner, {0, 1} brings in {0, 0}, {0, 2} and {1, 1}, then {1, 0} adds {2, 0} and {2,
    // 1}.
    EXPECT_EQ(Slots(runtime.GetSquare(0, 0)->GetSquaresAround(2)),
              (std::vector<Slot>{{0, 1}, {1, 0}, {0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 1}}));
}

TEST_F(SlotGridTest, BallPositionsFollowTheTopBorder) {
    struct Case {
        Slot slot;
        float x, y;
    };
    // Balls are 0.84 wide: ten of them span -3.78 to 3.78, and odd rows are shifted by the radius
    // 0.42. The first row hangs one radius below the top, and each further row lies 0.84 * sqrt(3)
    // / 2 = 0.7274613 lower.
    for (Case c : {Case{{0, 0}, -3.78f, -0.42f},
                   {{0, 9}, 3.78f, -0.42f},
                   {{1, 0}, -3.36f, -1.1474613f},
                   {{1, 8}, 3.36f, -1.1474613f},
                   {{2, 0}, -3.78f, -1.8749226f}}) {
        Vector3 p = runtime.GetSquare(c.slot.first, c.slot.second)->GetBallPosition();
        EXPECT_NEAR(p.x, c.x, 1e-5) << c.slot.first << "," << c.slot.second;
        EXPECT_NEAR(p.y, c.y, 1e-5) << c.slot.first << "," << c.slot.second;
        EXPECT_EQ(p.z, 0);
    }
    for (float top : {0.f, 3.5f, -12.25f}) {
        // Positions are worked out from the current top, so moving the border moves each slot.
        // Touching the border depends on the row alone, whatever the height.
        runtime.MapRegion().SetTop(top);
        EXPECT_NEAR(runtime.GetSquare(1, 0)->GetBallPosition().y, top - 1.1474613f, 1e-5);
        for (const auto& d : runtime.Squares()) {
            ASSERT_EQ(d->IsConnectBorder(), d->Row() == 0) << top << " " << d->ID();
        }
    }
    // Half the distance between two rows.
    EXPECT_NEAR(Dummy::Size().y, 0.36373064f, 1e-6);
}

TEST(MapRegionDataTest, HeightsAndBorderEvents) {
    MapRegionData region;
    EXPECT_EQ(region.Left(), -5);
    EXPECT_EQ(region.Right(), 5);
    int changes = 0;
    Connection c = EngineProxy::OnBorderChange.Subscribe([&] { ++changes; });
    // The stored bottom lies 6 below the value given: -2 becomes -8.
    region.SetBottom(-2);
    EXPECT_EQ(region.Bottom(), -8);
    EXPECT_EQ(changes, 1);
    region.SetTop(4);
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(region.MinTopBorderY(), 2.5f);
    // With top 4 and bottom -8, the middle is (4 - 8) / 2 and the distance is 4 + 8.
    EXPECT_FLOAT_EQ(region.MiddleY(), -2);
    EXPECT_FLOAT_EQ(region.VerticalDistance(), 12);
    // The value is random, so only its range can be checked, both ends included.
    for (int i = 0; i < 200; ++i) {
        float x = region.RandomHorizontalValue();
        ASSERT_GE(x, -5);
        ASSERT_LE(x, 5);
    }
}

class MapRegionCameraTest : public EngineTest {};

TEST_F(MapRegionCameraTest, GroundAndLowestBallFollowTheMainCamera) {
    GameObject* go = GameObject::Create("Main Camera");
    // The region is handed no camera; it finds this one by its tag, so the object must exist
    // before the heights are asked for.
    go->SetTag("MainCamera");
    go->AddComponent<Camera>()->orthographicSize = 8;
    Runner().RunFrames(1);
    MapRegionData region;
    region.SetBottom(-4);  // bottom -10
    EXPECT_FLOAT_EQ(region.GroundY(), -10 + 0.05f * 64);
    // The line logs the camera's size, 8, while the height returned is -10 + 3.2 = -6.8.
    EXPECT_TRUE(log_.Contains("GroundY : 8", LogType::Log));
    // Twice the orthographic size is the visible height, 16, and 0.54 of it above the bottom gives
    // -1.36.
    EXPECT_FLOAT_EQ(region.BottomBallY(), -10 + 2 * 8 * 0.54f);
}

}  // namespace
