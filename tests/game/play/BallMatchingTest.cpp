// Matching, clearing and falling: the colour rule, a three-group burst with its timing and
// sounds, the ANY bridge, Change balls, the hold on the top border and the fall of loose balls.
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;

class BallMatchingTest : public PlayTest {
protected:
    BallMatchingTest() { MakeLevel(30, {}, {Red, Blue, RedPet}); }

    // A fired ball that has just settled in a slot looks like any grid ball.
    Ball* Settle(int row, int col, int kind) { return Place(row, col, kind); }
};

TEST_F(BallMatchingTest, ColourRuleLetsAnyMatchEverythingAndNoneOnlyAny) {
    struct Case {
        int kind;
        ItemColor other;
        bool match;
    };
    const Case cases[] = {
        {Red, ItemColor::RED, true},      {Red, ItemColor::BLUE, false},
        {Red, ItemColor::ANY, true},      {AnyKind, ItemColor::NONE, true},
        {AnyKind, ItemColor::ANY, true},  {NoneKind, ItemColor::NONE, false},
        {NoneKind, ItemColor::ANY, true}, {NoneKind, ItemColor::RED, false},
    };
    for (const Case& c : cases) {
        Ball* ball = Place(0, 0, c.kind);
        EXPECT_EQ(ball->ColorComparision(c.other), c.match)
            << c.kind << " vs " << static_cast<int>(c.other);
        ball->Square()->SetBusy(nullptr);
        GameObject::Destroy(&ball->gameObject());
    }
}

TEST_F(BallMatchingTest, GroupOfTwoBreaksTheSeriesAndClearsNothing) {
    Level().PlayerData().AddSeries();
    Place(0, 4, Red);
    Place(0, 6, Red);  // red, but not touching the pair
    Place(0, 5, Blue);
    Place(0, 3, Blue);
    int breaks = 0;
    Connection c = EngineProxy::OnBreakSeries.Subscribe([&] { ++breaks; });
    Ball* lone = Settle(1, 4, Red);
    lone->CheckNearestColor();
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(Level().PlayerData().Series(), 0);
    EXPECT_EQ(Level().PlayerData().Score(), 0);
    EXPECT_EQ(lone->gameObject().Tag(), Constant::TagFixedBall);
}

TEST_F(BallMatchingTest, ThreeGroupBurstsNearestFirstAtFiftyMillisecondSteps) {
    Ball* far = Place(0, 3, Red);
    Ball* near = Place(0, 4, Red);
    Place(0, 5, Blue);
    Ball* fired = Settle(1, 4, Red);  // touches (0,4), which touches (0,3)
    int accurate = 0;
    Connection c = EngineProxy::OnAccurateBall.Subscribe([&] { ++accurate; });
    std::vector<Ref<Ball>> group{fired, near, far};

    const float start = Time::GameTime();
    fired->CheckNearestColor();
    EXPECT_EQ(accurate, 1);
    EXPECT_EQ(Level().PlayerData().Series(), 1);
    EXPECT_EQ(Level().PlayerData().Score(), 18);  // 3 x (2 + 3 + 1)
    // Every ball of the group leaves its slot at once, before it bursts.
    for (auto& b : group) {
        EXPECT_EQ(b->gameObject().Tag(), Constant::TagInvalid);
        EXPECT_EQ(b->Square()->Busy().Get(), nullptr);
    }

    std::vector<float> goneAt(3, -1);
    Runner().RunUntil(
        [&] {
            for (size_t i = 0; i < group.size(); ++i) {
                if (goneAt[i] < 0 && Gone(group[i])) goneAt[i] = Time::GameTime() - start;
            }
            return goneAt[2] >= 0;
        },
        1);
    const float frame = 1.f / 60;
    EXPECT_NEAR(goneAt[0], 0, frame);
    EXPECT_NEAR(goneAt[1], 0.05f, frame + 1e-4f);
    EXPECT_NEAR(goneAt[2], 0.10f, frame + 1e-4f);
    const auto combo = SoundsOf(SoundType::BallCombo);
    ASSERT_EQ(combo.size(), 3u);
    EXPECT_EQ(combo[0].index, 0);
    EXPECT_EQ(combo[1].index, 1);
    EXPECT_EQ(combo[2].index, 2);
    EXPECT_LT(combo[0].time, combo[1].time);
    EXPECT_LT(combo[1].time, combo[2].time);
}

TEST_F(BallMatchingTest, AnyBallBridgesTwoColoursButNoneJoinsOnlyThroughAny) {
    Ball* fired = Settle(0, 2, Red);
    Ball* any = Place(0, 3, AnyKind);
    Ball* blue1 = Place(0, 4, Blue);
    Ball* blue2 = Place(0, 5, Blue);
    Ball* none = Place(1, 2, NoneKind);  // touches the fired red and the ANY ball
    Ball* green = Place(0, 1, Green);    // touches only the fired red
    BallSet group;
    group.Add(fired);
    fired->CheckNextNearestColor(group);
    EXPECT_TRUE(group.Contains(any));
    EXPECT_TRUE(group.Contains(blue1));
    EXPECT_TRUE(group.Contains(blue2));
    EXPECT_TRUE(group.Contains(none));  // reached from the ANY ball, not from the red one
    EXPECT_FALSE(group.Contains(green));
    EXPECT_EQ(group.Count(), 5u);
}

TEST_F(BallMatchingTest, ChangeBallsTurnBesideTheSettledBallButNotWhenCleared) {
    Ball* change = Place(0, 6, BlueChange);
    Ball* broken = Place(1, 4, BrokenChange);
    Place(0, 3, Red);
    Ball* cleared = Place(0, 4, RedChange);  // red: bursts with the fired ball's group
    Ball* fired = Settle(0, 5, Red);
    fired->CheckNearestColor();
    fired->CheckChangeBall();
    EXPECT_EQ(change->BallType(), ItemTypes::Simple);
    EXPECT_EQ(change->ShowColor(), ItemColor::RED);
    EXPECT_EQ(change->gameObject().GetComponent<SpriteRenderer>()->SpritePath(),
              "Sprites/Ball/RED");
    // A next index outside the catalogue keeps the ball as it was, with the sound all the same.
    EXPECT_EQ(broken->BallType(), ItemTypes::Change);
    EXPECT_EQ(broken->ShowColor(), ItemColor::GREEN);
    EXPECT_EQ(cleared->BallType(), ItemTypes::Change);
    EXPECT_EQ(SoundsOf(SoundType::BallBreak).size(), 2u);

    // Along a chain of Change kinds, one step per settled ball; a plain ball stays.
    Ball* chain = Place(3, 0, RedChange);
    chain->ChangeToNext();
    EXPECT_EQ(chain->BallType(), ItemTypes::Change);
    EXPECT_EQ(chain->ShowColor(), ItemColor::BLUE);
    EXPECT_EQ(chain->NextIndex(), Red);
    chain->ChangeToNext();
    EXPECT_EQ(chain->BallType(), ItemTypes::Simple);
    EXPECT_EQ(chain->ShowColor(), ItemColor::RED);
    chain->ChangeToNext();
    EXPECT_EQ(chain->ShowColor(), ItemColor::RED);
    EXPECT_EQ(SoundsOf(SoundType::BallBreak).size(), 4u);
}

TEST_F(BallMatchingTest, OnlyBallsWithAPathToRowZeroHang) {
    Ball* top = Place(0, 4, Red);
    Ball* below = Place(1, 4, Blue);   // hangs from (0,4)
    Ball* pairA = Place(3, 1, Green);  // two balls touching only each other
    Ball* pairB = Place(3, 2, Yellow);
    Ball* alone = Place(0, 8, Blue);  // row 0 always hangs
    BallSet fixedBall;
    BallSet b;
    EXPECT_TRUE(below->CheckNearestBall(b, fixedBall));
    EXPECT_TRUE(b.Empty());
    EXPECT_TRUE(fixedBall.Contains(below));
    EXPECT_TRUE(top->CheckNearestBall(b, fixedBall));
    EXPECT_TRUE(alone->CheckNearestBall(b, fixedBall));

    EXPECT_FALSE(pairA->CheckNearestBall(b, fixedBall));
    EXPECT_THAT(b.Items(), ElementsAre(pairA, pairB));

    // Clearing the top ball cuts the one below it loose.
    top->StartDelayExplode(0, 0);
    BallSet b2, fixed2;
    EXPECT_FALSE(below->CheckNearestBall(b2, fixed2));
    EXPECT_THAT(b2.Items(), ElementsAre(below));
}

TEST_F(BallMatchingTest, LooseBallsFallAfterTheirDelaysAndLeaveTheBoard) {
    std::vector<Ball*> balls{Place(3, 1, Red), Place(3, 2, Blue), Place(3, 3, Green)};
    std::vector<Ref<Ball>> refs(balls.begin(), balls.end());
    for (size_t i = 0; i < balls.size(); ++i) {
        balls[i]->StartDelayFall(0.05f * static_cast<float>(i), static_cast<int>(i));
    }
    for (Ball* b : balls) {
        EXPECT_EQ(b->gameObject().Tag(), Constant::TagInvalid);
        EXPECT_EQ(b->Square()->Busy().Get(), nullptr);
        EXPECT_EQ(b->transform().Parent(), nullptr);  // out of the board container
    }
    Runner().RunSeconds(0.03);
    EXPECT_NE(balls[0]->Body(), nullptr);
    EXPECT_EQ(balls[1]->Body(), nullptr);
    EXPECT_EQ(balls[2]->Body(), nullptr);
    Runner().RunSeconds(0.05);
    EXPECT_NE(balls[1]->Body(), nullptr);
    EXPECT_EQ(balls[2]->Body(), nullptr);
    Runner().RunSeconds(0.05);
    ASSERT_NE(balls[2]->Body(), nullptr);
    EXPECT_TRUE(balls[2]->Body()->FreezeRotation());
    EXPECT_TRUE(balls[2]->gameObject().GetComponent<CircleCollider2D>()->IsTrigger());
    const float y = balls[0]->transform().Position().y;
    Runner().RunSeconds(0.1);
    EXPECT_LT(balls[0]->transform().Position().y, y);  // falling under gravity

    ASSERT_TRUE(
        Runner().RunUntil([&] { return Gone(refs[0]) && Gone(refs[1]) && Gone(refs[2]); }, 1.2));
    EXPECT_EQ(SoundsOf(SoundType::FallDestory).size(), 3u);
}

TEST_F(BallMatchingTest, CutLooseDestoryVanishesAndPetFliesInsteadOfFalling) {
    Ball* destory = Place(3, 1, DestoryKind);
    Ball* pet = Place(3, 2, RedPet);
    Ref<Ball> destoryRef(destory);
    destory->StartDelayFall(0, 0);
    pet->StartDelayFall(0.05f, 1);
    Runner().RunFrames(1);
    EXPECT_TRUE(Gone(destoryRef));
    EXPECT_EQ(SoundsOf(SoundType::BallBreak).size(), 1u);
    EXPECT_TRUE(SoundsOf(SoundType::FallDestory).empty());
    EXPECT_EQ(Level().Target()->CurrentCount(), 1);
    EXPECT_EQ(SoundsOf(SoundType::BabySmile).size(), 1u);
    EXPECT_EQ(pet->Body(), nullptr);  // flies along its path, not under gravity
}

}  // namespace
