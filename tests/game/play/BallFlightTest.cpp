// The shot: the angle limit, the held speed, a bounce, snapping next to the board or under the
// top border, the pass-through Destory ball and the Devour swallow.
#include <cmath>

#include "engine/animation/ClipAnimation.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;

// Fires balls through queued input and stepped physics, then checks where they end up and what the
// turn cost or earned. The usual path is to place board balls, load a launcher ball and click a
// world point: an accepted release moves the level from Playing to Blocked, and landing or being
// swallowed moves it on to Result, when slot, score, sounds and log are read. Tests about one step
// skip the click and set a velocity or start the snap task by hand. The level is built in the
// constructor, so it exists before a test places anything.
class BallFlightTest : public PlayTest {
protected:
    BallFlightTest() { MakeLevel(); }

    // A point `degrees` from straight up, `distance` away.
    static Vector2 Aim(Vector2 from, float degrees, float distance = 6) {
        const float r = degrees * Mathf::Deg2Rad;
        // Sine goes to x and cosine to y, so zero is straight up and positive angles lean right:
        // 60.5 degrees from the origin at distance 6 gives about (5.22, 2.95).
        return from + Vector2(std::sin(r), std::cos(r)) * distance;
    }
    static Vector2 Aim(const Ball& ball, float degrees, float distance = 6) {
        return Aim(ball.transform().Position().XY(), degrees, distance);
    }
};

TEST_F(BallFlightTest, ShotAngleIsLimitedToSixtyDegreesFromStraightUp) {
    // Sine of 60 degrees with a height of 0.5 lies exactly on the limit, so the limit itself is
    // still allowed.
    EXPECT_TRUE(Ball::IsShotAngleAllowed({0, 0}, {std::sin(Mathf::PI / 3), 0.5f}));
    // The mirrored limit from a start other than the origin: the offset is (-0.87, 0.5), which
    // only comes out right if the start is subtracted.
    EXPECT_TRUE(Ball::IsShotAngleAllowed({1, 1}, {1 - std::sin(Mathf::PI / 3), 1.5f}));
    EXPECT_FALSE(Ball::IsShotAngleAllowed({0, 0}, Aim({0, 0}, 60.5f)));
    EXPECT_FALSE(Ball::IsShotAngleAllowed({0, 0}, Aim({0, 0}, -120)));
    // Aiming at the ball itself gives no direction to fly in.
    EXPECT_FALSE(Ball::IsShotAngleAllowed({2, 3}, {2, 3}));

    Ball* ball = Load(Red);
    // A refused click must cost nothing: no state change, no ball spent, no sound. The same ball
    // is fired further down, so it also has to stay ready.
    Click(Aim(*ball, 60.5f));
    EXPECT_EQ(Level().State(), GameState::Playing);
    EXPECT_EQ(ball->CurrentState(), BallState::Fly);
    EXPECT_EQ(Level().PlayerData().SurplusBall(), 30);
    EXPECT_TRUE(SoundsOf(SoundType::ShootBall).empty());

    // The check inside the handler would pass unnoticed if the event never came; the counter
    // proves that it ran, and ran once.
    int shots = 0;
    Connection shot = EngineProxy::OnShootBall.Subscribe([&] {
        ++shots;
        EXPECT_EQ(Level().State(), GameState::Blocked);  // switched before the event
    });
    Click(Aim(*ball, -59.9f));
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(Level().State(), GameState::Blocked);
    EXPECT_EQ(Level().PlayerData().SurplusBall(), 29);
    EXPECT_EQ(SoundsOf(SoundType::ShootBall).size(), 1u);
}

TEST_F(BallFlightTest, ReleaseOutsidePlayingFiresNothing) {
    Ball* ball = Load(Red);
    Level().SwitchState(GameState::Blocked);
    Click(Aim(*ball, 0));
    // A fired ball would be moving by now, since a shot reaches its held speed by the second step.
    StepPhysics(3);
    EXPECT_TRUE(ball->Body()->Velocity() == Vector2::Zero());
    EXPECT_EQ(Level().PlayerData().SurplusBall(), 30);
}

TEST_F(BallFlightTest, PhoneShotNeedsATouchThatBeganOffTheInterface) {
    Application::SetPlatform(RuntimePlatform::Android);
    bool overUi = true;
    // The query reads overUi by reference, so each later assignment changes the answer for the
    // next touch.
    Input::SetPointerOverUiQuery([&](int) { return overUi; });
    Ball* ball = Load(Red);
    // Ten degrees is well within the angle limit, so each refusal below comes from the touch rules
    // or the level's state.
    const Vector2 screen = ToScreen(Aim(*ball, 10)).XY();
    auto touch = [&](TouchPhase phase) {
        // One finger id is used throughout, and each phase gets its own frame so that a beginning
        // is handled before its end.
        Input::QueueTouch(7, phase, screen);
        Runner().RunFrames(1);
    };

    touch(TouchPhase::Began);  // over the interface: not remembered
    EXPECT_FALSE(ball->TouchBegin());
    overUi = false;
    // This release is off the interface, but no beginning was remembered for it, so nothing is
    // fired.
    touch(TouchPhase::Ended);
    EXPECT_EQ(Level().State(), GameState::Playing);

    touch(TouchPhase::Began);
    EXPECT_TRUE(ball->TouchBegin());
    overUi = true;
    touch(TouchPhase::Ended);  // ends over the interface: no shot, still remembered
    EXPECT_TRUE(ball->TouchBegin());
    EXPECT_EQ(Level().State(), GameState::Playing);

    overUi = false;
    Level().SwitchState(GameState::Blocked);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);  // used up while the launcher is busy
    EXPECT_FALSE(ball->TouchBegin());
    EXPECT_EQ(Level().PlayerData().SurplusBall(), 30);

    // The same gesture fires once the level is Playing again, which shows that the earlier
    // refusals left the ball usable.
    Level().SwitchState(GameState::Playing);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(Level().State(), GameState::Blocked);
    EXPECT_EQ(Level().PlayerData().SurplusBall(), 29);
}

TEST_F(BallFlightTest, SpeedIsHeldBetweenFifteenAndTwenty) {
    // Whatever the distance of the aimed point, the ball flies at 15 from its second step.
    for (float distance : {0.5f, 3.f, 40.f}) {
        Ball* ball = Load(Red, {0, -9, 0});
        Click(Aim(*ball, 20, distance));
        ASSERT_EQ(Level().State(), GameState::Blocked);
        StepPhysics(2);
        const Vector2 v = ball->Body()->Velocity();
        EXPECT_NEAR(v.Magnitude(), 15, 1e-3) << distance;
        // Holding the speed must scale the velocity without turning it, so the aimed 20 degrees
        // survive.
        EXPECT_NEAR(Vector2::Angle(v, {0, 1}), 20, 0.01) << distance;
        GameObject::Destroy(&ball->gameObject());
        // The frame lets the destroyed ball leave before the next one is loaded at the same place.
        Runner().RunFrames(1);
    }

    struct Case {
        float speed, expected;
    };
    // Above 20 is cut to 20 and below 15 is raised to 15; 17 and both limits stay as they are.
    for (Case c : {Case{25, 20}, Case{17, 17}, Case{20, 20}, Case{15, 15}, Case{5, 15}}) {
        Ball* ball = Load(Red, {0, -9, 0});
        // Setting the velocity directly leaves out the shot, so one step shows the speed limits
        // alone.
        ball->Body()->SetVelocity({0, c.speed});
        StepPhysics(1);
        EXPECT_NEAR(ball->Body()->Velocity().Magnitude(), c.expected, 1e-3) << c.speed;
        GameObject::Destroy(&ball->gameObject());
        Runner().RunFrames(1);
    }
}

TEST_F(BallFlightTest, BouncesOffASideBorderAndKeepsItsSpeed) {
    Ball* ball = Load(Red, {0, -9, 0});
    Click(Aim(*ball, 45));
    StepPhysics(2);
    ASSERT_GT(ball->Body()->Velocity().x, 0);
    // The change of sign in x marks the bounce. At 45 degrees the ball moves sideways at about
    // 10.6 units a second, so two seconds are ample.
    ASSERT_TRUE(Runner().RunUntil([&] { return ball->Body()->Velocity().x < 0; }, 2));
    // One step after the impact, so the speed is read once it has been held again.
    StepPhysics(1);
    const Vector2 v = ball->Body()->Velocity();
    EXPECT_NEAR(v.Magnitude(), 15, 1e-3);
    EXPECT_NEAR(v.x, -v.y, 1e-2);  // mirrored: 45 degrees the other way
    EXPECT_LT(ball->transform().Position().x, 3.8f);
    EXPECT_TRUE(log_.Contains("OnCollisionEnter2D ShootBall RightBorder"));
    EXPECT_EQ(ball->CurrentState(), BallState::Fly);
}

TEST_F(BallFlightTest, SnapsIntoTheNearestFreeSlotBesideTheBallItTouches) {
    Place(0, 4, Blue);
    Place(0, 5, Blue);
    Ball* ball = Load(Red, {-0.3f, -9, 0});
    // Straight up along x -0.3. The two balls sit at x -0.42 and 0.42, so the left one is touched
    // first, while slot (1,4) at x 0 is the closest free one below.
    Click({-0.3f, 0});
    ASSERT_TRUE(RunUntilState(GameState::Result));
    // The ball came up just left of the middle: the slot below between the two balls.
    ASSERT_NE(ball->Square(), nullptr);
    EXPECT_EQ(ball->Square()->Row(), 1);
    EXPECT_EQ(ball->Square()->Col(), 4);
    // The link runs both ways: the ball knows its slot and the slot knows its ball. Matching and
    // later snaps depend on both.
    EXPECT_EQ(ball->Square()->Busy().Get(), ball);
    EXPECT_EQ(ball->transform().Position(), ball->Square()->GetBallPosition());
    // From here on the fired ball must be like any board ball: child of the board, fixed tag,
    // trigger collider, and no body left for physics to move.
    EXPECT_EQ(ball->transform().Parent(), &meshes->transform());
    EXPECT_EQ(ball->gameObject().Tag(), Constant::TagFixedBall);
    EXPECT_EQ(ball->gameObject().Layer(), LayerMask::Ball);
    EXPECT_EQ(ball->CurrentState(), BallState::Map);
    EXPECT_FALSE(ball->IsActiveAndEnabled());
    EXPECT_EQ(ball->Body(), nullptr);
    auto* collider = ball->gameObject().GetComponent<CircleCollider2D>();
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_FLOAT_EQ(collider->Radius(), 0.42f);
    EXPECT_TRUE(log_.Contains("-1.15, 0.00),1,4"));
    EXPECT_EQ(SoundsOf(SoundType::BallFuse).size(), 1u);
    // The whole sequence is compared, so a repeated or additional state switch fails too.
    EXPECT_THAT(states, ElementsAre(GameState::Playing, GameState::Blocked, GameState::Result));
}

TEST_F(BallFlightTest, AClearingShotBurstsItsGroupAndStillFinishesTheTurn) {
    // These balls are destroyed during the test. A Ref can still be asked whether its ball is
    // gone, where a plain pointer would dangle.
    Ref<Ball> left(Place(0, 4, Red)), right(Place(0, 5, Red));
    // Another colour beside the pair keeps the group at three, which the score and the number of
    // sounds rely on.
    Place(0, 3, Blue);
    Ref<Ball> ball(Load(Red, {0, -9, 0}));
    Click({0, 0});
    ASSERT_TRUE(RunUntilState(GameState::Result));
    EXPECT_THAT(states, ElementsAre(GameState::Playing, GameState::Blocked, GameState::Result));
    // Three balls at 2 + 3 + 1 points each make 18.
    EXPECT_EQ(Level().PlayerData().Score(), 18);
    EXPECT_EQ(Level().PlayerData().Series(), 1);
    EXPECT_FALSE(log_.Contains("PlayHitWave"));  // a clearing shot sends no wave
    // The bursts come at 0, 0.05 and 0.10 seconds, so 0.12 is just past the last.
    Runner().RunSeconds(0.12);
    EXPECT_TRUE(Gone(ball));
    EXPECT_TRUE(Gone(left));
    EXPECT_TRUE(Gone(right));
    const auto combo = SoundsOf(SoundType::BallCombo);
    ASSERT_EQ(combo.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combo[i].index, i);
        // Bursts can only happen on a frame, hence the tolerance of one frame around each 0.05
        // step.
        EXPECT_NEAR(combo[i].time - combo[0].time, 0.05f * i, 1.f / 60 + 1e-4f);
    }
    EXPECT_EQ(Level().GetSquare(1, 4)->Busy().Get(), nullptr);
}

TEST_F(BallFlightTest, SnapTakesTheFirstFreeSlotInDistanceThenNeighbourOrder) {
    // A stopped ball beside slot (2, 5): its neighbours in order are (2,4) (2,6) (1,5) (1,4)
    // (3,5) (3,4). Standing right below the slot, (3,5) and (3,4) are nearest and equally near.
    Place(2, 5, Blue);
    Dummy* hit = Level().GetSquare(2, 5);
    struct Case {
        std::vector<std::pair<int, int>> occupied;
        std::pair<int, int> expected;
    };
    // Each case takes slots away from the one before. In the last, (1,5) and (1,4) are left at
    // equal distance, and the neighbour order decides for (1,5).
    const Case cases[] = {
        {{}, {3, 5}},                                // a tie: the first in neighbour order
        {{{3, 5}}, {3, 4}},                          // the other of the tie
        {{{3, 5}, {3, 4}, {2, 4}, {2, 6}}, {1, 5}},  // four nearest taken: the fifth
    };
    for (const Case& c : cases) {
        std::vector<Ball*> extra;
        for (auto [r, col] : c.occupied)
            extra.push_back(Place(r, col, Green));
        Ball* ball = Load(Red, hit->GetBallPosition() + Vector3(0, -0.62f, 0));
        // Stopping the ball and starting the snap by hand leaves out flight and collision, so the
        // exact position set above decides the slot.
        ball->StopBall();
        ball->StartTask(ball->PullToMap(hit->GetSquaresAround(1)));
        Runner().RunFrames(3);
        ASSERT_NE(ball->Square(), nullptr);
        EXPECT_EQ(std::make_pair(ball->Square()->Row(), ball->Square()->Col()), c.expected);
        // Clean up for the next case.
        for (Ball* b : extra) {
            // The slot is emptied before its ball is destroyed, so the next case finds it free.
            // The blue ball at (2,5) stays for all cases.
            b->Square()->SetBusy(nullptr);
            GameObject::Destroy(&b->gameObject());
        }
        ball->Square()->SetBusy(nullptr);
        GameObject::Destroy(&ball->gameObject());
        Runner().RunFrames(1);
    }
}

TEST_F(BallFlightTest, SnapWithEveryCandidateTakenUsesTheNearestFreeSlotFurtherOut) {
    Place(2, 5, Blue);
    Dummy* hit = Level().GetSquare(2, 5);
    for (Dummy* near : hit->GetSquaresAround(1))
        Place(near->Row(), near->Col(), Green);
    Ball* ball = Load(Red, hit->GetBallPosition() + Vector3(0, -1.2f, 0));
    ball->StopBall();
    ball->StartTask(ball->PullToMap(hit->GetSquaresAround(1)));
    // Reaching Result shows that the turn still ends when the first choice of slots fails.
    ASSERT_TRUE(RunUntilState(GameState::Result, 1));
    ASSERT_NE(ball->Square(), nullptr);
    // Straight below the packed ring: (4, 5) is the nearest free slot of the next ring.
    EXPECT_EQ(ball->Square()->Row(), 4);
    EXPECT_EQ(ball->Square()->Col(), 5);
    // The warning proves that the slot came from the wider search and not from the candidates
    // passed in.
    EXPECT_TRUE(log_.Contains("every candidate slot is taken", LogType::Warning));
}

TEST_F(BallFlightTest, ReachingTheTopBorderSnapsIntoRowZero) {
    Ball* ball = Load(Blue, {1.5f, -9, 0});
    // No balls are on the board, so the top border is the first thing to stop the flight. The
    // slots at x 1.26 and 2.10 are 0.24 and 0.60 away.
    Click({1.5f, 0});
    ASSERT_TRUE(RunUntilState(GameState::Result));
    ASSERT_NE(ball->Square(), nullptr);
    EXPECT_EQ(ball->Square()->Row(), 0);
    EXPECT_EQ(ball->Square()->Col(), 6);  // x 1.26 is the nearest slot to 1.5
    EXPECT_TRUE(log_.Contains("OnCollisionEnter2D ShootBall TopBorder"));
}

TEST_F(BallFlightTest, FlightPassesThroughADestoryBallWhichVanishes) {
    Place(0, 4, Blue);
    Place(0, 5, Blue);
    Ball* destory = Place(1, 4, DestoryKind);
    Ref<Ball> destoryRef(destory);
    Ball* ball = Load(Red, {0, -9, 0});
    Click({0, 0});
    ASSERT_TRUE(RunUntilState(GameState::Result));
    EXPECT_TRUE(Gone(destoryRef));
    EXPECT_EQ(SoundsOf(SoundType::BallBreak).size(), 1u);
    // The fired ball met a board ball, not one on its way out.
    EXPECT_FALSE(log_.Contains("other.gameObject.tag", LogType::Warning));
    // The fired ball went on and settled where the Destory ball was.
    ASSERT_NE(ball->Square(), nullptr);
    // This slot can be taken only because the vanished ball gave it up.
    EXPECT_EQ(ball->Square()->Row(), 1);
    EXPECT_EQ(ball->Square()->Col(), 4);
}

TEST_F(BallFlightTest, BallsFallingPastTheLauncherLeaveItsWaitingBallsAlone) {
    // Loose balls fall through the launcher's places; the balls waiting there are not flying.
    Ball* falling = Place(3, 4, Blue);
    // Made straight from the prefab, 0.3 below the falling ball, so the two meet almost at once.
    GameObject* o = GameObject::Instantiate(
        display->BallPrefab, falling->transform().Position() - Vector3(0, 0.3f, 0), 0);
    Ball* waiting = o->GetComponent<Ball>();
    waiting->SetupBall(true, display->GetItemKind(Red));
    waiting->BecomeBegin();
    Level().SwitchState(GameState::Playing);
    falling->StartDelayFall(0, 0);
    Runner().RunSeconds(0.2);
    // Without this proof of contact the checks below would pass even if the balls had missed each
    // other.
    EXPECT_TRUE(log_.Contains("OnTriggerEnter2D BeginBall Ball")) << "the two met";
    EXPECT_FALSE(log_.Contains("other.gameObject.tag", LogType::Warning));
    // A ball not yet shot is also in Fly, so it is the empty slot and the Playing level that show
    // it did not settle.
    EXPECT_EQ(waiting->CurrentState(), BallState::Fly);
    EXPECT_EQ(waiting->Square(), nullptr);
    EXPECT_EQ(Level().State(), GameState::Playing);
}

TEST_F(BallFlightTest, DevourBallSwallowsTheFiredBall) {
    // Two reds above the hole: a red ball settling at (1,4) would complete a group of three and
    // score, so a score of 0 shows it never did.
    Place(0, 4, Red);
    Place(0, 5, Red);
    Ball* devour = Place(1, 4, DevourKind);
    ASSERT_TRUE(devour->GetComponent<ClipAnimation>()->IsPlaying("rotate_black_hole"));
    Ball* ball = Load(Red, {0, -9, 0});
    Ref<Ball> ballRef(ball);
    Click({0, 0});
    ASSERT_TRUE(Runner().RunUntil([&] { return !SoundsOf(SoundType::BallDevour).empty(); }, 3));
    const float swallowedAt = SoundsOf(SoundType::BallDevour)[0].time;
    EXPECT_EQ(ball->transform().Position(), devour->transform().Position());
    EXPECT_EQ(ball->gameObject().Tag(), Constant::TagInvalid);
    EXPECT_TRUE(ball->GetComponent<ClipAnimation>()->IsPlaying("ball_appier"));
    EXPECT_EQ(ball->gameObject().GetComponent<SpriteRenderer>()->sortingOrder, 20);

    ASSERT_TRUE(RunUntilState(GameState::Result));
    // The turn ends one second after the swallow, give or take a frame and a half.
    EXPECT_NEAR(Time::GameTime() - swallowedAt, 1, 1.5 / 60);
    Runner().RunFrames(1);
    EXPECT_TRUE(Gone(ballRef));
    // Nothing matched, scored or broke the series, and no slot was taken.
    EXPECT_EQ(Level().PlayerData().Score(), 0);
    EXPECT_TRUE(SoundsOf(SoundType::BallFuse).empty());
    EXPECT_EQ(Level().GetSquare(2, 4)->Busy().Get(), nullptr);
    EXPECT_EQ(Level().GetSquare(1, 5)->Busy().Get(), nullptr);
}

TEST_F(BallFlightTest, RandomGridBallShowsAUsableColourOrStaysRandom) {
    Ball* random = Place(0, 0, RandomKind);
    // The pick is random, so either colour passes; what counts is that the ball has become a
    // Simple one.
    EXPECT_TRUE(random->ShowColor() == ItemColor::RED || random->ShowColor() == ItemColor::BLUE);
    EXPECT_EQ(random->BallType(), ItemTypes::Simple);

    MakeLevel(30, {}, {RandomKind, DevourKind});  // no playable colour on the map
    Ball* stays = Place(0, 1, RandomKind);
    EXPECT_EQ(stays->BallType(), ItemTypes::Random);
    EXPECT_EQ(stays->ShowColor(), ItemColor::NONE);
    EXPECT_EQ(stays->gameObject().GetComponent<SpriteRenderer>()->SpritePath(),
              "Sprites/Ball/Random");
}

}  // namespace
