// The automated player's judgement on small boards: where a shot settles and what it brings.

#include <gtest/gtest.h>

#include <cmath>

#include "game/autoplay/LineReader.h"
#include "game/autoplay/ShotPlanner.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"

namespace autoplay {
namespace {

class ShotPlannerTest : public ::testing::Test {
protected:
    ShotPlannerTest() : runtime_(std::make_shared<LevelData>(), std::make_shared<DisplayData>()) {
        runtime_.CreateLogicDummy();
        board_ = FlightBoard::GridOf(runtime_);
        // The scene's borders: inner faces at +-4 and the top border at y 0, a ball of 0.21.
        board_.leftStop = -3.79f;
        board_.rightStop = 3.79f;
        board_.topStop = -0.21f;
    }

    void Put(int row, int col, ItemColor color, ItemTypes type = ItemTypes::Simple) {
        PlanSlot& s = board_.slots[board_.SlotAt(row, col)];
        s.occupied = true;
        s.color = color;
        s.type = type;
    }
    int Slot(int row, int col) const { return board_.SlotAt(row, col); }

    LevelRuntime runtime_;
    BoardModel board_;
    const Vector2 start_{0, -8};
};

TEST_F(ShotPlannerTest, StraightUpOnAnEmptyBoardTakesATopSlotBesideTheAim) {
    ShotPath path = TraceShot(board_, start_, {0, 1});
    ASSERT_EQ(path.end, ShotEnd::Settled);
    EXPECT_EQ(board_.slots[path.slot].row, 0);
    EXPECT_NEAR(std::fabs(board_.slots[path.slot].pos.x), 0.42f, 1e-4);
    EXPECT_TRUE(path.bounces.empty());
}

TEST_F(ShotPlannerTest, ASideBorderTurnsTheBallBack) {
    const float rad = 40 * Mathf::Deg2Rad;
    ShotPath path = TraceShot(board_, start_, {-std::sin(rad), std::cos(rad)});
    ASSERT_EQ(path.end, ShotEnd::Settled);
    EXPECT_EQ(path.bounces.size(), 1u);
    // A mirror reflection: it meets the top where the straight line, folded at the border, does.
    const float straightX = -std::tan(rad) * (board_.topStop - start_.y);
    const float foldedX = 2 * board_.leftStop - straightX;
    EXPECT_NEAR(path.stop.x, foldedX, 0.05f);
    EXPECT_LT(std::fabs(board_.slots[path.slot].pos.x - foldedX), 0.42f);
}

TEST_F(ShotPlannerTest, TouchingAGridBallSnapsBesideIt) {
    Put(0, 4, ItemColor::RED);
    ShotPath path = TraceShot(board_, start_, {0, 1});
    ASSERT_EQ(path.end, ShotEnd::Settled);
    // Straight up from x 0 it touches the ball at x -0.42 from below right: row 1, column 4.
    EXPECT_EQ(board_.slots[path.slot].row, 1);
    EXPECT_LT(Vector2::Distance(board_.slots[path.slot].pos, path.stop), 0.63f);
}

TEST_F(ShotPlannerTest, AGroupOfThreeClearsAndCutsLooseWhatHungFromIt) {
    Put(0, 3, ItemColor::RED);
    Put(0, 4, ItemColor::RED);
    Put(1, 3, ItemColor::BLUE);  // hangs from (0,3) and (0,4) only
    Put(2, 3, ItemColor::GREEN, ItemTypes::Target);
    ShotPath path;
    path.end = ShotEnd::Settled;
    path.slot = Slot(0, 5);
    ShotOutcome out = Evaluate(board_, path, ItemColor::RED);
    EXPECT_EQ(out.groupSize, 3);
    EXPECT_EQ(out.cleared, 3);
    EXPECT_EQ(out.loose, 2);
    EXPECT_EQ(out.pets, 1);
    EXPECT_EQ(out.ballsLeft, 0);

    ShotOutcome blue = Evaluate(board_, path, ItemColor::BLUE);
    EXPECT_EQ(blue.cleared, 0);
    EXPECT_EQ(blue.loose, 0);
    EXPECT_LT(blue.score, out.score);
}

TEST_F(ShotPlannerTest, TheWildcardBridgesTwoColours) {
    Put(0, 3, ItemColor::BLUE);
    Put(0, 4, ItemColor::ANY);
    ShotPath path;
    path.end = ShotEnd::Settled;
    path.slot = Slot(0, 5);
    EXPECT_EQ(Evaluate(board_, path, ItemColor::RED).cleared, 3);
    EXPECT_TRUE(ColorsMatch(ItemColor::ANY, ItemColor::NONE));
    EXPECT_FALSE(ColorsMatch(ItemColor::NONE, ItemColor::NONE));
}

TEST_F(ShotPlannerTest, PassThroughBallsAreRemovedAndSwallowersEndTheShot) {
    Put(0, 4, ItemColor::NONE, ItemTypes::Destory);
    ShotPath through = TraceShot(board_, start_, {0, 1});
    ASSERT_EQ(through.end, ShotEnd::Settled);
    ASSERT_EQ(through.passedDestory.size(), 1u);
    EXPECT_EQ(through.passedDestory[0], Slot(0, 4));
    // With the pass-through ball gone the ball reaches the top and takes a slot of row 0.
    EXPECT_EQ(board_.slots[through.slot].row, 0);

    Put(0, 4, ItemColor::NONE, ItemTypes::Devour);
    ShotPath swallowed = TraceShot(board_, start_, {0, 1});
    EXPECT_EQ(swallowed.end, ShotEnd::Swallowed);
    EXPECT_TRUE(Evaluate(board_, swallowed, ItemColor::RED).swallowed);
}

TEST_F(ShotPlannerTest, ThePlannerFreesAPetRatherThanClearingElsewhere) {
    // Left: a pet held by two yellow balls under it. Right: three reds waiting for a fourth.
    Put(0, 1, ItemColor::YELLOW);
    Put(1, 0, ItemColor::YELLOW);
    Put(2, 0, ItemColor::GREEN, ItemTypes::Target);
    Put(0, 7, ItemColor::RED);
    Put(0, 8, ItemColor::RED);
    Put(0, 9, ItemColor::RED);
    ShotPlanner planner(1);
    std::optional<Aim> aim = planner.Choose(board_, start_, ItemColor::YELLOW);
    ASSERT_TRUE(aim);
    EXPECT_GE(aim->outcome.pets, 1);
    EXPECT_GE(aim->outcome.cleared, 3);
}

TEST_F(ShotPlannerTest, SwappingIsChosenWhenOnlyTheReadyColourClears) {
    Put(0, 4, ItemColor::RED);
    Put(0, 5, ItemColor::RED);
    ShotPlanner planner(1);
    EXPECT_TRUE(planner.ShouldSwap(board_, start_, ItemColor::BLUE, ItemColor::RED));
    EXPECT_FALSE(planner.ShouldSwap(board_, start_, ItemColor::RED, ItemColor::BLUE));
}

// The line reader likes what a person sees in a shot: a pet in the patch most, then a clear,
// then a ball put beside its colour; what falls below counts only when it is noticed.
TEST_F(ShotPlannerTest, TheLineReaderLikesWhatAPersonSeesInAShot) {
    Put(0, 3, ItemColor::RED);
    Put(0, 4, ItemColor::RED);
    Put(0, 6, ItemColor::BLUE);
    Put(1, 3, ItemColor::BLUE);  // hangs from the reds only
    Put(2, 3, ItemColor::GREEN, ItemTypes::Target);
    Put(0, 8, ItemColor::YELLOW, ItemTypes::Target);
    Put(0, 9, ItemColor::YELLOW);
    auto at = [&](int row, int col) {
        ShotPath path;
        path.end = ShotEnd::Settled;
        path.slot = Slot(row, col);
        return path;
    };
    const double petInPatch = LineReader::Liking(board_, at(1, 8), ItemColor::YELLOW, false);
    const double clearSeen = LineReader::Liking(board_, at(0, 5), ItemColor::RED, true);
    const double clearUnseen = LineReader::Liking(board_, at(0, 5), ItemColor::RED, false);
    const double beside = LineReader::Liking(board_, at(0, 7), ItemColor::BLUE, true);
    const double alone = LineReader::Liking(board_, at(0, 0), ItemColor::GREEN, true);
    ShotPath swallowed;
    swallowed.end = ShotEnd::Swallowed;
    EXPECT_GT(clearSeen, petInPatch);  // the fall frees the green pet too
    EXPECT_GT(petInPatch, clearUnseen);
    EXPECT_GT(clearUnseen, beside);
    EXPECT_GT(beside, alone);
    EXPECT_EQ(alone, 0);
    EXPECT_LT(LineReader::Liking(board_, swallowed, ItemColor::RED, true), alone);
}

// A better reader picks the shot that frees a pet more surely.
TEST_F(ShotPlannerTest, AMoreSkilledReaderTakesThePetShotMoreOften) {
    for (int col = 0; col < 10; ++col)
        Put(0, col, col == 4 || col == 5 ? ItemColor::RED : ItemColor::BLUE);
    Put(1, 4, ItemColor::RED, ItemTypes::Target);
    auto petShots = [&](float skill) {
        LineReader reader(skill, 11);
        int freed = 0;
        for (int i = 0; i < 200; ++i) {
            const auto decision = reader.Decide(board_, start_, ItemColor::RED, std::nullopt);
            freed += decision.aim && decision.aim->outcome.pets > 0;
        }
        return freed;
    };
    const int weak = petShots(0.2f), strong = petShots(0.9f);
    EXPECT_GT(strong, weak + 20);
    EXPECT_GT(strong, 100);
}

}  // namespace
}  // namespace autoplay
