// The board: building it, the board move, loose balls and the decision after each shot.

#include "game/board/BallLifecycle.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/play/Ball.h"
#include "game/play/Shooter.h"
#include "tests/game/board/BoardFixture.h"

namespace boardfix {
namespace {

class BallLifecycleTest : public BoardTest {
protected:
    BallLifecycle& Lifecycle() { return *Find(GameScene::NameBoard).GetComponent<BallLifecycle>(); }
    GameObject& TopBorder() { return Find(Constant::NameTopBorder); }
    float Limit() { return CameraY() + S() * 4 / 5; }
    float LowestBall() { return Lifecycle().GetBallBottomRegion(); }
};

TEST_F(BallLifecycleTest, BuildingStopsAtTheFirstEmptyRow) {
    std::vector<std::vector<int>> rows = StripedRows(5);
    rows[3].assign(rows[3].size(), -1);  // row 4 still holds balls, but is never reached
    int finished = 0;
    Connection c = EngineProxy::OnLoadMapFinish.Subscribe([&] { ++finished; });
    StartLevel(Level(rows));
    EXPECT_EQ(FixedBalls(), 10 + 9 + 10);
    EXPECT_EQ(finished, 1);
    // The reference height lies 6 below the lowest ball as it was built (row 2, top at 0).
    EXPECT_NEAR(Runtime().MapRegion().Bottom(), -0.42f - 2 * 0.7274613f - 6, 1e-4);
}

TEST_F(BallLifecycleTest, AnEmptyFirstRowBuildsNothingAndStillFinishes) {
    int finished = 0;
    Connection c = EngineProxy::OnLoadMapFinish.Subscribe([&] { ++finished; });
    StartLevel(Level({{-1}, {kRed, kRed}}));
    EXPECT_EQ(FixedBalls(), 0);
    EXPECT_FLOAT_EQ(Runtime().MapRegion().Bottom(), -6);
    EXPECT_EQ(finished, 1);
}

TEST_F(BallLifecycleTest, ATallBoardShowsAsMuchAsFitsAboveTheLauncherInAboutASecondAndAHalf) {
    StartLevel(Level(StripedRows(16)));
    // The camera pans first; the move starts with the opening.
    ASSERT_TRUE(RunUntilState(GameState::Prelude));
    const double opened = Time::GameTime();
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    const double took = Time::GameTime() - opened - Shooter::TurnSeconds;
    EXPECT_GT(took, 1.2);
    EXPECT_LT(took, 1.6);
    // Longer than the view: the lowest ball comes down to the low limit, not only to the bottom
    // ball height, so that fewer rows hang under the bar.
    EXPECT_NEAR(LowestBall(), Runtime().MapRegion().LowBallLimitY(), 0.011);
    EXPECT_LT(LowestBall(), Runtime().MapRegion().BottomBallY() - 1);
    // The region's top follows the border to where it came to rest.
    EXPECT_FLOAT_EQ(Runtime().MapRegion().Top(), TopBorder().transform().Position().y);
    EXPECT_GT(TopBorder().transform().Position().y, Limit());
}

// A board that fits between the bar and the low limit keeps its top rows in view: at the start,
// and after balls stack down below it (the board used to rise after them, under the bar).
TEST_F(BallLifecycleTest, ABoardThatFitsKeepsItsTopRowsInViewWhenBallsStackDownBelowIt) {
    std::vector<std::vector<int>> rows = StripedRows(11);
    rows[0][4] = kYellowPet;
    StartLevel(Level(rows));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_NEAR(TopBorder().transform().Position().y, Limit(), 1e-4);
    EXPECT_LT(LowestBall(), Runtime().MapRegion().BottomBallY());
    // A ball stacked down the left wall under the last row.
    LevelRuntime& runtime = Runtime();
    auto display = AssetStore::Instance().Load<DisplayData>("Display");
    Lifecycle().CreateMapBall(*runtime.GetSquare(11, 0), display->Items[kBlue]);
    const float lowest = LowestBall();
    TaskHandle move = Lifecycle().StartTask(Lifecycle().ResetGameMap());
    ASSERT_TRUE(Runner().RunUntil([&] { return !move.IsRunning(); }, 3));
    EXPECT_NEAR(TopBorder().transform().Position().y, Limit(), 1e-4);
    EXPECT_NEAR(LowestBall(), lowest, 1e-4);
    // A stack that reaches past the low limit lifts the board only as far as it must.
    for (int row = 12; row < 15; ++row)
        Lifecycle().CreateMapBall(*runtime.GetSquare(row, 0), display->Items[kBlue]);
    move = Lifecycle().StartTask(Lifecycle().ResetGameMap());
    ASSERT_TRUE(Runner().RunUntil([&] { return !move.IsRunning(); }, 3));
    EXPECT_NEAR(LowestBall(), Runtime().MapRegion().LowBallLimitY(), 0.011);
    EXPECT_GT(TopBorder().transform().Position().y, Limit());
}

TEST_F(BallLifecycleTest, AShortBoardIsHeldWithItsTopBorderInTheTopTenthOfTheScreen) {
    StartLevel(Level(StripedRows(3)));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_NEAR(TopBorder().transform().Position().y, Limit(), 1e-4);
    EXPECT_NEAR(Find(GameScene::NameBoard).transform().Position().x, 0, 1e-6);
    EXPECT_GT(LowestBall(), Runtime().MapRegion().BottomBallY());
}

TEST_F(BallLifecycleTest, ABoardMoveThatWouldPullTheTopBorderTooLowStopsPartWay) {
    StartLevel(Level(StripedRows(16)));
    ASSERT_TRUE(RunUntilState(GameState::Playing, 10));
    // Take the lower ten rows away: the lowest ball rises far above its height, so the board
    // sets off downward, further than the top border may go.
    for (GameObject* o : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
        Ball* ball = o->GetComponent<Ball>();
        if (ball->Square()->Row() >= 6) ball->QuietDestory();
    }
    Runner().RunFrames(1);
    const float startY = Find(GameScene::NameBoard).transform().Position().y;
    BallLifecycle& lifecycle = Lifecycle();
    TaskHandle move = lifecycle.StartTask(lifecycle.ResetGameMap());
    Runner().RunFrames(5);
    // Under way, not yet at the limit.
    EXPECT_TRUE(move.IsRunning());
    EXPECT_LT(Find(GameScene::NameBoard).transform().Position().y, startY);
    EXPECT_GT(TopBorder().transform().Position().y, Limit());
    ASSERT_TRUE(Runner().RunUntil([&] { return !move.IsRunning(); }, 3));
    EXPECT_NEAR(TopBorder().transform().Position().y, Limit(), 1e-4);
    EXPECT_FLOAT_EQ(Runtime().MapRegion().Top(), TopBorder().transform().Position().y);
    EXPECT_GT(LowestBall(), Runtime().MapRegion().BottomBallY() + 1);
}

TEST_F(BallLifecycleTest, LooseBallsAreFoundWhateverTheirColourAndRowZeroAlwaysHangs) {
    // Row 0: one ball at the left. Row 1: two balls in the middle that touch only each other,
    // and one under the left ball.
    StartLevel(Level({{kRed}, {kBlue, -1, -1, -1, kYellow, kGreen}}));
    std::vector<Ball*> alone = Lifecycle().GetAloneBall();
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[0]->Square()->Col() + alone[1]->Square()->Col(), 4 + 5);
    for (Ball* b : alone)
        EXPECT_EQ(b->Square()->Row(), 1);
}

// The decision after a shot, with the shot itself already spent.
struct Decision {
    const char* name;
    int petCol;     // the pet in row 1: column 0 hangs from the ball above, 4 is loose
    int ballsLeft;  // after the shot
    GameState expected;
};

class ResultDecisionTest : public BallLifecycleTest,
                           public ::testing::WithParamInterface<Decision> {};

TEST_P(ResultDecisionTest, TheGoalIsTestedBeforeTheBallsLeft) {
    const Decision& d = GetParam();
    std::vector<int> second(9, -1);
    second[d.petCol] = kRedPet;
    StartLevel(Level({{kYellow}, second}, 1 + d.ballsLeft));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Runtime().PlayerData().LostSurplusBall();
    Runtime().SwitchState(GameState::Blocked);
    Runtime().SwitchState(GameState::Result);
    ASSERT_TRUE(Runner().RunUntil(
        [&] { return State() == d.expected || State() == GameState::Playing; }, 5));
    EXPECT_EQ(State(), d.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ResultDecisionTest,
    ::testing::Values(Decision{"LastPetFreedWithTheLastBallWins", 4, 0, GameState::Success},
                      Decision{"PetFreedWithBallsLeftWins", 4, 3, GameState::Success},
                      Decision{"PetStillHangingWithBallsLeftPlaysOn", 0, 3, GameState::Playing},
                      Decision{"PetStillHangingWithNoBallLeftFails", 0, 0, GameState::Failure}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallLifecycleTest, TheDecisionWaitsUntilTheLastLooseBallIsGone) {
    // Five loose balls beside a gap: they fall 0.05 s apart and the board moves after them.
    StartLevel(Level({{kYellow, kRedPet}, {-1, -1, -1, kRed, kRed, kRed, kRed, kRed}}, 5));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Runtime().PlayerData().LostSurplusBall();
    Runtime().SwitchState(GameState::Blocked);
    double readyAt = -1;
    Connection ready = EngineProxy::OnReadyShoot.Subscribe([&] { readyAt = Time::GameTime(); });
    const double resultAt = Time::GameTime();
    Runtime().SwitchState(GameState::Result);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag(Constant::TagInvalid).size(), 5u);
    double lastSeen = 0;
    ASSERT_TRUE(Runner().RunUntil(
        [&] {
            if (GameObject::FindWithTag(Constant::TagInvalid)) lastSeen = Time::GameTime();
            return State() == GameState::Playing;
        },
        5));
    // The slowest fall waits 0.2 s and then at most 1.2 s more; the next ball is asked for only
    // after the last one is gone and the board has moved.
    EXPECT_LE(lastSeen - resultAt, 0.2 + 1.2 + 0.05);
    EXPECT_GT(readyAt, lastSeen);
    EXPECT_EQ(FixedBalls(), 2);
}

}  // namespace
}  // namespace boardfix
