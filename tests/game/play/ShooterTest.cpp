// The launcher: the order in which the level's fixed colours come up, the 0.2 s turns that load
// the next ball and swap the balls, and a shooting ball whenever the budget still holds one.
#include "game/play/Shooter.h"

#include "engine/physics/CircleCollider2D.h"
#include "engine/platform/Application.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;

// Fixture for the three places of the wheel: shooting, ready and next-but-one, the last being
// beginBall. Loading moves ready to shooting and beginBall to ready, then deals a new ball into
// the begin place. A swap instead sends the shooting ball to the begin place.
class ShooterTest : public PlayTest {
protected:
    // The launcher as the scene has it: on the launcher layer, with a trigger for presses.
    Shooter* MakeShooter() {
        // Call it after MakeLevel: the tests read the first dealt balls as soon as this returns,
        // with no frame run.
        GameObject* o = GameObject::Create("Shooter");
        o->SetLayer(LayerMask::Shooter);
        o->transform().SetPosition({0, -9, 0});
        auto* wheel = o->AddComponent<CircleCollider2D>();
        wheel->SetRadius(1.2f);
        wheel->SetIsTrigger(true);
        shooter = o->AddComponent<Shooter>();
        shooter->shooterRadius = 0.9f;
        return shooter;
    }

    Ball* Shoot() { return Level().ShootBall().Get(); }
    // An empty place reads as NONE, so a missing ball fails a colour check instead of being
    // dereferenced.
    static ItemColor ColorOf(const Ref<Ball>& b) { return b ? b->ShowColor() : ItemColor::NONE; }

    // The level asks for the next ball and the wheel turns it up.
    void NextBall() {
        // The wait gives up after one second. A failed ASSERT here leaves only this helper, and
        // the calling test runs on.
        EngineProxy::ReadyShoot();
        ASSERT_TRUE(RunUntilState(GameState::Playing, 1));
    }

    Shooter* shooter = nullptr;
};

// The first deal fills the begin place with red and the ready place with blue. The first turn
// therefore shoots blue, moves red up to ready and deals green, which is why the second colour is
// fired first and the order is regular from then on.
TEST_F(ShooterTest, FixedColoursComeUpSecondFirstThenFirstThenTheRest) {
    MakeLevel(30, {ItemColor::RED, ItemColor::BLUE, ItemColor::GREEN, ItemColor::YELLOW},
              {Red, Blue, Green, Yellow});
    MakeShooter();
    EXPECT_EQ(ColorOf(shooter->beginBall), ItemColor::RED);
    EXPECT_EQ(ColorOf(shooter->readyBall), ItemColor::BLUE);
    EXPECT_EQ(Level().ReadyBallColor(), ItemColor::BLUE);

    const float asked = Time::GameTime();
    NextBall();
    // The state is only looked at between frames, so the turn may be off by a frame and a half,
    // 0.025 s either way.
    EXPECT_NEAR(Time::GameTime() - asked, Shooter::TurnSeconds, 1.5f / 60);
    ASSERT_NE(Shoot(), nullptr);
    EXPECT_EQ(Shoot()->ShowColor(), ItemColor::BLUE);
    EXPECT_EQ(ColorOf(shooter->readyBall), ItemColor::RED);
    EXPECT_EQ(ColorOf(shooter->beginBall), ItemColor::GREEN);
    EXPECT_EQ(Level().ReadyBallColor(), ItemColor::RED);
    EXPECT_EQ(SoundsOf(SoundType::ReadyBall).size(), 1u);

    // Each ball stands in its place with its place's settings.
    Runner().RunFrames(1);
    EXPECT_LT(Vector3::Distance(Shoot()->transform().Position(), shooter->shootSite), 1e-3f);
    EXPECT_LT(Vector3::Distance(shooter->readyBall->transform().Position(), shooter->readySite),
              1e-3f);
    EXPECT_LT(Vector3::Distance(shooter->beginBall->transform().Position(), shooter->beginSite),
              1e-3f);
    EXPECT_EQ(Shoot()->gameObject().Name(), "ShootBall");
    EXPECT_TRUE(Shoot()->IsActiveAndEnabled());
    EXPECT_NE(Shoot()->Body(), nullptr);
    EXPECT_FLOAT_EQ(Shoot()->transform().LocalScale().x, 1);
    EXPECT_EQ(shooter->readyBall->gameObject().Name(), "ReadyBall");
    // The scale tells the places apart: 1 for shooting, 0.8 for ready and 0.6 for the begin place.
    EXPECT_FLOAT_EQ(shooter->readyBall->transform().LocalScale().x, 0.8f);
    EXPECT_EQ(shooter->beginBall->gameObject().Name(), "BeginBall");
    EXPECT_FLOAT_EQ(shooter->beginBall->transform().LocalScale().x, 0.6f);
    EXPECT_FALSE(shooter->beginBall->IsActiveAndEnabled());
    EXPECT_EQ(shooter->beginBall->gameObject().Layer(), LayerMask::Shooter);

    // Fired in order: blue, red, green, yellow.
    std::vector<ItemColor> fired;
    for (int i = 0; i < 4; ++i) {
        // The colour is read before the click, while the ball is still the loaded one. The aims
        // step half a unit to the right, from x offset -1 to 0.5, and each shot must reach Result
        // before the next ball is asked for.
        fired.push_back(Shoot()->ShowColor());
        Click(Shoot()->transform().Position().XY() + Vector2(0.5f * (i - 2), 5));
        ASSERT_TRUE(RunUntilState(GameState::Result));
        NextBall();
    }
    EXPECT_THAT(fired,
                ElementsAre(ItemColor::BLUE, ItemColor::RED, ItemColor::GREEN, ItemColor::YELLOW));
}

// The swap is a rotation of three: blue, red, green in shooting, ready and begin order becomes
// red, green, blue. The places change hands in the frame of the press, while the sound and the
// return to Playing wait for the end of the turn.
TEST_F(ShooterTest, TapOnTheLauncherSwapsTheBallsInATurnOfTheWheel) {
    MakeLevel(30, {ItemColor::RED, ItemColor::BLUE, ItemColor::GREEN}, {Red, Blue, Green});
    MakeShooter();
    NextBall();  // shooting blue, ready red, next-but-one green
    int changes = 0;
    Connection c = EngineProxy::OnBallChange.Subscribe([&] { ++changes; });
    // Loading has already played a ReadyBall sound and changed the state, so both records start
    // afresh for the swap.
    sounds.clear();
    states.clear();

    // The balls are held by reference from before the press, because the places they are looked up
    // by change hands.
    Ref<Ball> blue = Shoot(), red = shooter->readyBall, green = shooter->beginBall;
    Input::QueueMouseMove(ToScreen(shooter->readySite.XY()).XY());
    Input::QueueMouseButton(0, true);
    Runner().RunFrames(1);
    const float pressed = Time::GameTime();
    // The release is only queued here; it is handled in the frames run below, so the next checks
    // see the effect of the press alone.
    Input::QueueMouseButton(0, false);
    EXPECT_EQ(Level().State(), GameState::Blocked);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Shoot(), red.Get());
    EXPECT_EQ(shooter->readyBall, green);
    EXPECT_EQ(shooter->beginBall, blue);
    EXPECT_TRUE(SoundsOf(SoundType::ReadyBall).empty());

    ASSERT_TRUE(RunUntilState(GameState::Playing, 1));
    EXPECT_NEAR(Time::GameTime() - pressed, Shooter::TurnSeconds, 1.5f / 60);
    EXPECT_EQ(SoundsOf(SoundType::ReadyBall).size(), 1u);
    // Exactly two states also shows that letting go started no shot.
    EXPECT_THAT(states, ElementsAre(GameState::Blocked, GameState::Playing));
    EXPECT_EQ(blue->gameObject().Name(), "BeginBall");
    // The ball that was loaded gives up its rigid body when it goes back to the begin place.
    EXPECT_EQ(blue->Body(), nullptr);
    EXPECT_FALSE(blue->IsActiveAndEnabled());
    EXPECT_TRUE(red->IsActiveAndEnabled());
    EXPECT_EQ(Level().ReadyBallColor(), ItemColor::GREEN);
    Runner().RunFrames(1);
    EXPECT_LT(Vector3::Distance(red->transform().Position(), shooter->shootSite), 1e-3f);
    EXPECT_LT(Vector3::Distance(blue->transform().Position(), shooter->beginSite), 1e-3f);

    // Two more swaps bring every ball back to its place.
    for (int i = 0; i < 2; ++i) {
        // The level is Blocked while the wheel turns, so each swap is run to its end before the
        // next. With three places, the third swap restores the first order.
        shooter->ChangeBall();
        ASSERT_TRUE(RunUntilState(GameState::Playing, 1));
    }
    EXPECT_EQ(Shoot(), blue.Get());
    EXPECT_EQ(shooter->readyBall, red);
    EXPECT_EQ(shooter->beginBall, green);
    EXPECT_EQ(changes, 3);
}

// Runs the same press with the mouse and with a finger, one platform for each parameter.
class LauncherPressTest : public ShooterTest,
                          public ::testing::WithParamInterface<RuntimePlatform> {};

TEST_P(LauncherPressTest, ALongPressOnTheLauncherSwapsAndNeverFires) {
    const RuntimePlatform platform = GetParam();
    Application::SetPlatform(platform);
    MakeLevel(30, {ItemColor::RED, ItemColor::BLUE, ItemColor::GREEN}, {Red, Blue, Green});
    MakeShooter();
    NextBall();
    int shots = 0;
    Connection c = EngineProxy::OnShootBall.Subscribe([&] { ++shots; });
    // Just above the shooting ball, still on the launcher; held past the wheel's turn.
    const Vector2 at = ToScreen(shooter->shootSite.XY() + Vector2{0, 0.2f}).XY();
    // Both phases use finger 3, so the end belongs to the touch that began. One frame is run after
    // each, so press and release are handled separately.
    auto press = [&](bool down) {
        if (platform == RuntimePlatform::Desktop) {
            Input::QueueMouseMove(at);
            Input::QueueMouseButton(0, down);
        } else {
            Input::QueueTouch(3, down ? TouchPhase::Began : TouchPhase::Ended, at);
        }
        Runner().RunFrames(1);
    };
    press(true);
    EXPECT_EQ(Level().State(), GameState::Blocked);
    ASSERT_TRUE(RunUntilState(GameState::Playing, 1));
    // Twenty more frames keep the press down for a third of a second after the turn. The release
    // then comes while the level is Playing again, when a release could otherwise count as a shot.
    Runner().RunFrames(20);
    press(false);
    Runner().RunFrames(3);
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(Level().State(), GameState::Playing);
    // The surplus goes down with shots, not with deals, so it is still the full 30 with three
    // balls on the wheel.
    EXPECT_EQ(Level().PlayerData().SurplusBall(), 30);

    // A press that begins on the play field still fires.
    const Vector2 field = ToScreen(shooter->shootSite.XY() + Vector2{0.5f, 4}).XY();
    if (platform == RuntimePlatform::Desktop) {
        Input::QueueMouseMove(field);
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
        Input::QueueMouseButton(0, false);
    } else {
        Input::QueueTouch(4, TouchPhase::Began, field);
        Runner().RunFrames(1);
        Input::QueueTouch(4, TouchPhase::Ended, field);
    }
    Runner().RunFrames(1);
    EXPECT_EQ(shots, 1);
    ASSERT_TRUE(RunUntilState(GameState::Result, 3));
}

INSTANTIATE_TEST_SUITE_P(DesktopAndPhone, LauncherPressTest,
                         ::testing::Values(RuntimePlatform::Desktop, RuntimePlatform::Android));

// Both balls of the budget are dealt at the start. After one turn blue is shooting, red is ready
// and the begin place is empty, so the rotation of three lacks a ball.
TEST_F(ShooterTest, WithoutANextButOneBallATapDoesNothing) {
    MakeLevel(2, {ItemColor::RED, ItemColor::BLUE}, {Red, Blue});
    MakeShooter();
    NextBall();
    EXPECT_FALSE(shooter->beginBall);  // the budget is dealt out
    // Used balls are counted as they are dealt: two here, though none has been fired.
    EXPECT_EQ(Level().PlayerData().UsedBall(), 2);
    int changes = 0;
    Connection c = EngineProxy::OnBallChange.Subscribe([&] { ++changes; });
    sounds.clear();
    shooter->ChangeBall();
    // This outlasts a 0.2 s turn, so a swap that ended late would still show up in the checks.
    Runner().RunSeconds(0.3);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Level().State(), GameState::Playing);
    EXPECT_TRUE(sounds.empty());
}

// The only ball is dealt to the begin place and the ready place stays empty, yet one request must
// still bring that ball up to shoot.
TEST_F(ShooterTest, AShootingBallWhenTheBudgetIsOneBall) {
    MakeLevel(1, {ItemColor::RED}, {Red, Blue});
    MakeShooter();
    EXPECT_EQ(ColorOf(shooter->beginBall), ItemColor::RED);
    EXPECT_FALSE(shooter->readyBall);
    NextBall();
    ASSERT_NE(Shoot(), nullptr);
    EXPECT_EQ(Shoot()->ShowColor(), ItemColor::RED);
    EXPECT_TRUE(Shoot()->IsActiveAndEnabled());
    Runner().RunFrames(1);
    EXPECT_LT(Vector3::Distance(Shoot()->transform().Position(), shooter->shootSite), 1e-3f);
}

TEST_F(ShooterTest, EveryBallOfTheBudgetIsDealtWhenOnlyOneColourIsLeft) {
    // One playable colour: after the first two deals the colour rule finds nothing but the
    // ready ball's colour. The launcher still never stands without a shooting ball.
    MakeLevel(5, {}, {Red, DevourKind});
    MakeShooter();
    for (int shot = 0; shot < 5; ++shot) {
        NextBall();
        ASSERT_NE(Shoot(), nullptr) << shot;
        EXPECT_EQ(Shoot()->ShowColor(), ItemColor::RED);
        // The loaded ball still counts as surplus: 5 before the first shot, 1 before the last.
        EXPECT_EQ(Level().PlayerData().SurplusBall(), 5 - shot);
        // The aims fan out from 3 units left to 3 units right at a height of 6, at most about 27
        // degrees from straight up.
        Click(Shoot()->transform().Position().XY() + Vector2(-3.f + 1.5f * shot, 6));
        ASSERT_TRUE(RunUntilState(GameState::Result)) << shot;
    }
    EXPECT_EQ(Level().PlayerData().SurplusBall(), 0);
    EXPECT_EQ(Level().PlayerData().UsedBall(), 5);
    EXPECT_FALSE(shooter->readyBall);
    EXPECT_FALSE(shooter->beginBall);
}

TEST_F(ShooterTest, DealsFollowTheLauncherWhenTheGroundMoves) {
    MakeLevel(30, {}, {Red, Blue});
    MakeShooter();
    // The play field stands the ground (and the launcher with it) at its height after the
    // board is built; balls dealt later still land in the places.
    shooter->transform().SetPosition({0, -7, 0});
    NextBall();
    Runner().RunFrames(1);
    // The begin place lies half of the 0.9 wheel radius below the centre, so it moves from -9.45
    // to -7.45 with the launcher.
    EXPECT_NEAR(shooter->beginSite.y, -7 - 0.45f, 1e-3);
    EXPECT_LT(Vector3::Distance(shooter->beginBall->transform().Position(), shooter->beginSite),
              1e-3f);
    EXPECT_LT(Vector3::Distance(Shoot()->transform().Position(), shooter->shootSite), 1e-3f);
}

}  // namespace
