// The physics the ball play relies on: when a flying ball touches a board ball, how it bounces
// off a side border, the launch arithmetic, and handlers that change the world.
#include <gmock/gmock.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/testkit/TestKit.h"

namespace {

// Records the notices its object receives and where the ball was before each step.
class ContactLog : public Component {
public:
    struct Entry {
        std::string kind;
        std::string other;
        Vector2 ownPosition;
        Collision2D collision;
    };
    std::vector<Entry> entries;
    int fixedSteps = 0;
    Vector2 beforeStep;

    void FixedUpdate() override {
        ++fixedSteps;
        beforeStep = transform().Position().XY();
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        entries.push_back({"trigger", other.gameObject().Name(), transform().Position().XY(), {}});
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        entries.push_back({"collision", c.gameObject().Name(), transform().Position().XY(), c});
    }
};

class PhysicsTest : public EngineTest {
protected:
    GameObject* MakeCircle(const char* name, Vector2 at, float radius, bool trigger,
                           int layer = LayerMask::Default, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return o;
    }
    // A fired ball: radius 0.21, no gravity, on the launcher's layer.
    Rigidbody2D* MakeFlyingBall(Vector2 at, Vector2 velocity) {
        GameObject* o = MakeCircle("ShootBall", at, 0.21f, false, LayerMask::Shooter);
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetVelocity(velocity);
        return rb;
    }
    GameObject* MakeWall(const char* name, Vector2 at, Vector2 size, int layer) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetSharedMaterial(
            std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{"Edge", 0, 1}));
        return o;
    }
};

TEST_F(PhysicsTest, FlyingBallTouchesBoardBallBelowTheSumOfRadii) {
    // Head on and at a slant: the notice comes in the very step the centres pass 0.63.
    for (float sideways : {0.f, 0.5f}) {
        SCOPED_TRACE(sideways);
        GameObject* target = MakeCircle("Grid", {sideways, 5}, 0.42f, true, LayerMask::Ball);
        auto* targetLog = target->AddComponent<ContactLog>();
        auto* asleep = target->AddComponent<ContactLog>();
        asleep->SetEnabled(false);  // notices reach disabled components too
        Rigidbody2D* ball = MakeFlyingBall({0, 0}, {0, 15});
        auto* ballLog = ball->gameObject().AddComponent<ContactLog>();

        ASSERT_TRUE(Runner().RunUntil([&] { return !ballLog->entries.empty(); }, 2));
        ASSERT_EQ(ballLog->entries.size(), 1u);
        EXPECT_EQ(ballLog->entries[0].kind, "trigger");
        EXPECT_EQ(ballLog->entries[0].other, "Grid");
        Vector2 centre{sideways, 5};
        EXPECT_LT(Vector2::Distance(ballLog->entries[0].ownPosition, centre), 0.63f);
        EXPECT_GE(Vector2::Distance(ballLog->beforeStep, centre), 0.63f);
        ASSERT_EQ(targetLog->entries.size(), 1u);
        EXPECT_EQ(targetLog->entries[0].other, "ShootBall");
        EXPECT_EQ(asleep->entries.size(), 1u);

        // Passing through, it is not told again.
        Runner().RunSeconds(0.2);
        EXPECT_EQ(ballLog->entries.size(), 1u);
        GameObject::Destroy(target);
        GameObject::Destroy(&ball->gameObject());
        Runner().RunFrames(1);
    }
}

// What a task sees when it wakes after a physics step.
struct StepSeen {
    float y;
    float yBeforeStep;
    size_t notices;
};

Task WatchSteps(Rigidbody2D* ball, ContactLog* log, std::vector<StepSeen>& seen) {
    for (int i = 0; i < 40; ++i) {
        co_await WaitForFixedUpdate();
        seen.push_back({ball->transform().Position().y, log->beforeStep.y, log->entries.size()});
    }
}

TEST_F(PhysicsTest, ATaskWaitingForThePhysicsStepWakesAfterItsMovesAndNotices) {
    GameObject* target = MakeCircle("Grid", {0, 3}, 0.42f, true, LayerMask::Ball);
    (void)target;
    Rigidbody2D* ball = MakeFlyingBall({0, 0}, {0, 15});
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>();
    std::vector<StepSeen> seen;
    ballLog->StartTask(WatchSteps(ball, ballLog, seen));
    Runner().RunSeconds(1);
    ASSERT_EQ(seen.size(), 40u);
    bool touched = false;
    for (const StepSeen& s : seen) {
        if (s.notices) break;
        EXPECT_NE(s.y, s.yBeforeStep) << "woke before the step moved the ball";
        // The step that brings the ball within reach has told it so before the task wakes.
        touched |= std::abs(s.y - 3) < 0.63f;
        EXPECT_FALSE(touched) << "woke before the step's trigger notice, at y " << s.y;
    }
    ASSERT_EQ(ballLog->entries.size(), 1u);
}

TEST_F(PhysicsTest, ElasticFrictionlessWallMirrorsTheBall) {
    MakeWall("RightBorder", {4, 0}, {2, 40}, LayerMask::Border);
    Rigidbody2D* ball = MakeFlyingBall({0, 0}, {15, 5});
    auto* log = ball->gameObject().AddComponent<ContactLog>();

    ASSERT_TRUE(Runner().RunUntil([&] { return !log->entries.empty(); }, 1));
    const ContactLog::Entry& hit = log->entries[0];
    EXPECT_EQ(hit.kind, "collision");
    EXPECT_EQ(hit.other, "RightBorder");
    ASSERT_FALSE(hit.collision.contacts.empty());
    EXPECT_NEAR(hit.collision.contacts[0].normal.x, -1, 1e-4f);  // from the wall toward the ball
    EXPECT_NEAR(hit.collision.relativeVelocity.x, -15, 1e-3f);
    EXPECT_EQ(hit.collision.rigidbody, nullptr);
    EXPECT_EQ(hit.collision.otherRigidbody, ball);

    Runner().RunSeconds(0.1);
    EXPECT_NEAR(ball->Velocity().x, -15, 1e-3f);
    EXPECT_NEAR(ball->Velocity().y, 5, 1e-3f);
    EXPECT_LT(ball->transform().Position().x, 3 - 0.21f);
    EXPECT_EQ(log->entries.size(), 1u);
}

// The shot: the velocity is cleared, the aim vector is applied once as a force, and each step
// the speed is held between 15 and 20 (zero left alone).
class SpeedControl : public Component {
public:
    std::vector<Vector2> seen;  // velocity at the start of each step
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody2D>();
        Vector2 v = rb->Velocity();
        seen.push_back(v);
        float m = v.Magnitude();
        if (m > 20) {
            rb->SetVelocity(v / (m / 20));
        } else if (m < 15 && m / 15 != 0) {
            rb->SetVelocity(v / (m / 15));
        }
    }
};

TEST_F(PhysicsTest, LaunchForceOnlySetsTheDirection) {
    for (Vector2 aim : {Vector2{0, 5}, Vector2{3, 40}, Vector2{-0.5f, 1}}) {
        SCOPED_TRACE(fmt::format("{}", aim));
        Rigidbody2D* ball = MakeFlyingBall({0, 0}, {});
        auto* control = ball->gameObject().AddComponent<SpeedControl>();
        Runner().RunFrames(2);
        control->seen.clear();
        ball->SetVelocity({});
        ball->AddForce(aim);
        while (control->seen.size() < 4)
            Runner().RunFrames(1);

        EXPECT_EQ(control->seen[0], Vector2{});
        // Mass 1, no drag: one step of the force.
        EXPECT_NEAR(control->seen[1].x, aim.x * 0.02f, 1e-5f);
        EXPECT_NEAR(control->seen[1].y, aim.y * 0.02f, 1e-5f);
        // From the second step on, 15 units a second along the aim.
        for (int i = 2; i < 4; ++i) {
            EXPECT_NEAR(control->seen[i].Magnitude(), 15, 1e-3f);
            EXPECT_NEAR(Vector2::Angle(control->seen[i], aim), 0, 0.05f);
        }
        GameObject::Destroy(&ball->gameObject());
        Runner().RunFrames(1);
    }
}

// Stops the ball the way the game does when it reaches the board: velocity zero, body gone,
// its own notices off; and removes what it touched.
class StopOnTouch : public Component {
public:
    void OnTriggerEnter2D(Collider2D& other) override {
        auto* rb = GetComponent<Rigidbody2D>();
        rb->SetVelocity({});
        GameObject::Destroy(rb);
        GetComponent<CircleCollider2D>()->SetRadius(0.42f);
        GetComponent<CircleCollider2D>()->SetIsTrigger(true);
        gameObject().SetLayer(LayerMask::Ball);
        GameObject::Destroy(&other.gameObject());
        // A body added from a handler starts with the next step.
        GameObject* faller = GameObject::Find("Faller");
        auto* body = faller->AddComponent<Rigidbody2D>();
        body->SetVelocity({1, 0});
    }
};

// Writes who heard of a contact into one list shared by both sides.
class HeardOrder : public Component {
public:
    std::vector<std::string>* heard = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override {
        heard->push_back(gameObject().Name() + "<" + other.gameObject().Name());
    }
};

TEST_F(PhysicsTest, OfAPairTheMovingColliderHearsFirst) {
    // Board balls made before and after the ball, so that the physics lists the pair either way.
    std::vector<std::string> heard;
    MakeCircle("Below", {0, 2}, 0.42f, true, LayerMask::Ball)->AddComponent<HeardOrder>()->heard =
        &heard;
    Rigidbody2D* ball = MakeFlyingBall({0, 0}, {0, 15});
    ball->gameObject().AddComponent<HeardOrder>()->heard = &heard;
    MakeCircle("Above", {0, 4}, 0.42f, true, LayerMask::Ball)->AddComponent<HeardOrder>()->heard =
        &heard;
    Runner().RunSeconds(0.5);
    EXPECT_THAT(heard, testing::ElementsAre("ShootBall<Below", "Below<ShootBall", "ShootBall<Above",
                                            "Above<ShootBall"));
}

TEST_F(PhysicsTest, HandlersMayRemoveBodiesAndObjectsAndAddBodies) {
    MakeCircle("Grid", {0, 3}, 0.42f, true, LayerMask::Ball);
    GameObject* faller = MakeCircle("Faller", {5, 5}, 0.42f, true, LayerMask::Ball);
    Rigidbody2D* ball = MakeFlyingBall({0, 0}, {0, 15});
    ball->gameObject().AddComponent<StopOnTouch>();
    GameObject& stopped = ball->gameObject();

    ASSERT_TRUE(Runner().RunUntil([&] { return !GameObject::Find("Grid"); }, 1));
    Vector3 restingAt = stopped.transform().Position();
    Runner().RunSeconds(0.5);
    EXPECT_EQ(stopped.GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(stopped.transform().Position(), restingAt);
    // It is a static board ball now, where it stopped; the faller falls and drifts.
    auto* hit = Physics2D::OverlapPoint(restingAt.XY() + Vector2{0.3f, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->gameObject(), &stopped);
    EXPECT_LT(faller->transform().Position().y, 5 - 9.81f * 0.5f * 0.5f * 0.5f);
    EXPECT_GT(faller->transform().Position().x, 5.3f);
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirMovingParent) {
    // Each collider on its own, or all of them one static body on the parent.
    for (bool oneBody : {false, true}) {
        GameObject* meshes = GameObject::Create("Meshes");
        if (oneBody) meshes->AddComponent<Rigidbody2D>()->SetIsStatic(true);
        MakeCircle("Grid", {0, 3}, 0.42f, true, LayerMask::Ball, meshes);
        GameObject* loose = MakeCircle("Loose", {3, 3}, 0.42f, false, LayerMask::Ball, meshes);
        Rigidbody2D* ball = MakeFlyingBall({0, 0}, {});
        auto* log = ball->gameObject().AddComponent<ContactLog>();
        Runner().RunSeconds(0.1);
        EXPECT_TRUE(log->entries.empty());

        // The board slides down onto the resting ball.
        meshes->transform().SetPosition({0, -2.5f, 0});
        Runner().RunSeconds(0.05);
        ASSERT_EQ(log->entries.size(), 1u) << oneBody;
        EXPECT_EQ(log->entries[0].other, "Grid");
        EXPECT_EQ(
            Physics2D::OverlapPoint({0, 0.5f}, LayerMask::GetMask({"Ball"}))->gameObject().Name(),
            "Grid");
        EXPECT_EQ(meshes->transform().Position(), Vector3(0, -2.5f, 0)) << "the body stays put";

        // A ball of the board with a body of its own falls away from it.
        loose->AddComponent<Rigidbody2D>();
        Runner().RunSeconds(0.5);
        EXPECT_LT(loose->transform().Position().y, 0.5f - 1) << oneBody;
        EXPECT_EQ(Physics2D::OverlapPoint({3, 0.5f}, LayerMask::GetMask({"Ball"})), nullptr);
        GameObject::Destroy(meshes);
        GameObject::Destroy(&ball->gameObject());
        Runner().RunFrames(1);
    }
}

// The board as one body: its balls are shapes of the body on its object, and a ball that leaves
// the board (moved out, destroyed) leaves the body and is met only where it now is.
TEST_F(PhysicsTest, CollidersOfABodyParentMoveWithItUntilTheyLeaveIt) {
    GameObject* board = GameObject::Create("Board");
    auto* boardBody = board->AddComponent<Rigidbody2D>();
    boardBody->SetIsStatic(true);
    const LayerMask balls = LayerMask::GetMask({"Ball"});
    GameObject* hit = MakeCircle("Hit", {0, 3}, 0.42f, true, LayerMask::Ball, board);
    GameObject* leaver = MakeCircle("Leaver", {2, 3}, 0.42f, true, LayerMask::Ball, board);
    GameObject* doomed = MakeCircle("Doomed", {-2, 3}, 0.42f, true, LayerMask::Ball, board);
    GameObject* joiner = MakeCircle("Joiner", {4, 3}, 0.42f, true, LayerMask::Ball);
    Rigidbody2D* ball = MakeFlyingBall({0, 0}, {});
    auto* log = ball->gameObject().AddComponent<ContactLog>();
    Runner().RunSeconds(0.1);
    EXPECT_EQ(hit->GetComponent<CircleCollider2D>()->AttachedRigidbody(), boardBody);
    EXPECT_TRUE(log->entries.empty());

    // One ball leaves before the board slides down onto the resting ball, one is destroyed,
    // one settles into it.
    leaver->transform().SetParent(nullptr, true);
    GameObject::Destroy(doomed);
    joiner->transform().SetParent(&board->transform(), true);
    board->transform().SetPosition({0, -2.5f, 0});
    Runner().RunSeconds(0.05);
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].other, "Hit");
    EXPECT_EQ(leaver->GetComponent<CircleCollider2D>()->AttachedRigidbody(), nullptr);
    EXPECT_EQ(joiner->GetComponent<CircleCollider2D>()->AttachedRigidbody(), boardBody);

    // Casts and point queries meet each ball where it is now.
    auto namesAlong = [&](float y) {
        std::vector<std::string> names;
        for (const RaycastHit2D& h : Physics2D::LinecastAll({-6, y}, {6, y}, balls)) {
            names.push_back(h.collider->gameObject().Name());
        }
        return names;
    };
    EXPECT_THAT(namesAlong(0.5f), testing::ElementsAre("Hit", "Joiner"));
    EXPECT_THAT(namesAlong(3), testing::ElementsAre("Leaver"));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}, balls), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 0.5f}, balls), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0.5f}, balls), joiner->GetComponent<CircleCollider2D>());

    // The leaver meets the ball at its own place while the board slides on, a little a frame
    // as the board move does.
    ball->transform().SetPosition({2, 3, 0});
    for (float y = -2.5f; y > -6; y -= 0.1f) {
        board->transform().SetPosition({0, y, 0});
        Runner().RunFrames(1);
    }
    board->transform().SetPosition({0, -6, 0});
    Runner().RunSeconds(0.05);
    ASSERT_EQ(log->entries.size(), 2u);
    EXPECT_EQ(log->entries[1].other, "Leaver");
    EXPECT_EQ(Physics2D::OverlapPoint({2, 3}, balls), leaver->GetComponent<CircleCollider2D>());
    EXPECT_THAT(namesAlong(-3), testing::ElementsAre("Hit", "Joiner"));
}

// A ball pushed about on its board (the hit wave), a little or far, is met where it is now.
TEST_F(PhysicsTest, AShapeMovedOnItsBodyIsMetWhereItIsNow) {
    GameObject* board = GameObject::Create("Board");
    board->AddComponent<Rigidbody2D>()->SetIsStatic(true);
    GameObject* pushed = MakeCircle("Pushed", {0, 3}, 0.42f, true, LayerMask::Ball, board);
    MakeCircle("Still", {-0.84f, 3}, 0.42f, true, LayerMask::Ball, board);
    Rigidbody2D* ball = MakeFlyingBall({2.5f, 3}, {});
    auto* log = ball->gameObject().AddComponent<ContactLog>();
    // Long enough for the board's body to fall asleep, as it does between its moves.
    Runner().RunSeconds(1);
    const LayerMask balls = LayerMask::GetMask({"Ball"});
    const Collider2D* shape = pushed->GetComponent<CircleCollider2D>();

    struct Push {
        float x;       // where the ball is pushed to
        bool touches;  // the resting ball, 2.5 away, within 0.63 of it
    };
    for (Push push : {Push{0.05f, false}, Push{0.1f, false}, Push{1.2f, false}, Push{1.95f, true},
                      Push{0.02f, false}}) {
        SCOPED_TRACE(push.x);
        const size_t before = log->entries.size();
        pushed->transform().SetLocalPosition({push.x, 3, 0});
        Runner().RunFrames(2);
        EXPECT_EQ(Physics2D::OverlapPoint({push.x + 0.4f, 3}, balls), shape);
        EXPECT_EQ(Physics2D::OverlapPoint({push.x - 0.5f, 3.3f}, balls), nullptr);
        const auto hits = Physics2D::LinecastAll({push.x, 5}, {push.x, 1}, balls);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].collider, shape);
        EXPECT_NEAR(hits[0].point.y, 3.42f, 1e-4f);
        EXPECT_EQ(log->entries.size() - before, push.touches ? 1u : 0u);
    }
}

// A collider is carried by the nearest body above it, found again whenever a body comes or goes
// on its object or a parent: a falling container lands on the floor only with its ball's shape.
TEST_F(PhysicsTest, ACollidersCarrierIsTheNearestBodyAsBodiesComeAndGo) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider2D>()->SetSize({20, 1});
    GameObject* board = GameObject::Create("Board");
    board->AddComponent<Rigidbody2D>()->SetIsStatic(true);
    GameObject* container = GameObject::Create("Container", board);
    GameObject* ball = MakeCircle("Ball", {0, 3}, 0.5f, false, LayerMask::Default, container);
    const Collider2D* shape = ball->GetComponent<CircleCollider2D>();
    Runner().RunSeconds(0.1);
    EXPECT_EQ(shape->AttachedRigidbody(), board->GetComponent<Rigidbody2D>());

    // A body on the container, between the ball and the board's body, takes the ball along.
    auto* falling = container->AddComponent<Rigidbody2D>();
    falling->SetFreezeRotation(true);
    Runner().RunSeconds(1.5);
    EXPECT_EQ(shape->AttachedRigidbody(), falling);
    EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.05f) << "rests on the floor";

    // Without it the ball is the board's again and stays where it landed.
    GameObject::Destroy(falling);
    Runner().RunSeconds(0.5);
    EXPECT_EQ(shape->AttachedRigidbody(), board->GetComponent<Rigidbody2D>());
    EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.5f}), shape);
    // Without the board's body too, it is a static collider of its own.
    GameObject::Destroy(board->GetComponent<Rigidbody2D>());
    board->transform().SetPosition({1, 0, 0});
    Runner().RunFrames(2);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 0.5f}), shape);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.5f}), nullptr);
}

TEST_F(PhysicsTest, LayerMatrixLetsTheFiredBallPassTheCharacterAndLauncher) {
    MakeWall("Character", {0, 2}, {3, 0.5f}, LayerMask::Character);
    MakeCircle("ReadyBall", {0, 4}, 0.21f, false, LayerMask::Shooter);
    MakeWall("TopBorder", {0, 6}, {10, 0.5f}, LayerMask::Default);
    Rigidbody2D* ball = MakeFlyingBall({0, 0}, {0, 15});
    auto* log = ball->gameObject().AddComponent<ContactLog>();

    ASSERT_TRUE(Runner().RunUntil([&] { return !log->entries.empty(); }, 1));
    EXPECT_EQ(log->entries[0].other, "TopBorder");
    EXPECT_EQ(log->entries.size(), 1u);

    Physics2D::IgnoreLayerCollision(LayerMask::Shooter, LayerMask::Default);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(LayerMask::Default, LayerMask::Shooter));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(LayerMask::Shooter, LayerMask::Border));
}

TEST_F(PhysicsTest, LinecastFindsEverythingNearestFirstAndRaycastHonoursMasks) {
    MakeCircle("Launcher", {0, 0}, 0.5f, false, LayerMask::Shooter);  // holds the start
    MakeCircle("FarBall", {0, 8}, 0.42f, true, LayerMask::Ball);
    MakeWall("Border", {0, 5}, {2, 1}, LayerMask::Border);
    MakeCircle("NearBall", {0.2f, 2}, 0.42f, true, LayerMask::Ball);
    Runner().RunFrames(1);

    auto hits = Physics2D::LinecastAll({0, 0}, {0, 10});
    std::vector<std::string> names;
    for (auto& h : hits)
        names.push_back(h.collider->gameObject().Name());
    EXPECT_THAT(names, ::testing::ElementsAre("Launcher", "NearBall", "Border", "FarBall"));
    EXPECT_FLOAT_EQ(hits[0].distance, 0);
    EXPECT_NEAR(hits[2].point.y, 4.5f, 0.02f);
    EXPECT_NEAR(hits[2].normal.y, -1, 1e-4f);
    EXPECT_NEAR(hits[2].fraction, 0.45f, 0.002f);

    LayerMask balls = LayerMask::GetMask({"Ball"});
    RaycastHit2D near = Physics2D::Raycast({0, 0}, {0, 1}, 10, balls);
    ASSERT_TRUE(near);
    EXPECT_EQ(near.collider->gameObject().Name(), "NearBall");
    // The mirrored ray off a border, limited in length and to the board's layer.
    RaycastHit2D far = Physics2D::Raycast({0, 4.4f}, {0, 1}, 10, balls);
    ASSERT_TRUE(far);
    EXPECT_NEAR(far.distance, 8 - 0.42f - 4.4f, 1e-3f);
    EXPECT_FALSE(Physics2D::Raycast({0, 4.4f}, {0, 1}, 3, balls));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10, balls));  // no direction: no ray
    EXPECT_TRUE(Physics2D::LinecastAll({3, 0}, {3, 10}).empty());
}

TEST_F(PhysicsTest, BodiesFollowGravityKinematicAndTransformMoves) {
    GameObject* falling = MakeCircle("Fall", {0, 0}, 0.42f, true, LayerMask::Ball);
    auto* fallBody = falling->AddComponent<Rigidbody2D>();
    fallBody->SetFreezeRotation(true);
    GameObject* carried = MakeCircle("Carried", {5, 0}, 0.2f, false);
    auto* carrier = carried->AddComponent<Rigidbody2D>();
    carrier->SetIsKinematic(true);
    carrier->SetVelocity({0, 2});
    carrier->AddForce({100, 0});  // kinematic bodies ignore forces

    Runner().RunSeconds(0.5);
    EXPECT_NEAR(fallBody->Velocity().y, -9.81f * 0.5f, 0.1f);
    EXPECT_NEAR(carried->transform().Position().x, 5, 1e-5f);
    EXPECT_NEAR(carried->transform().Position().y, 1, 0.05f);
    EXPECT_FLOAT_EQ(falling->transform().Rotation(), 0);

    // Moving the object moves the body.
    falling->transform().SetPosition({-3, 10, 0});
    Runner().RunSeconds(0.02);
    EXPECT_NEAR(fallBody->Position().x, -3, 1e-5f);
    EXPECT_GT(fallBody->Position().y, 9.8f);
}

TEST_F(PhysicsTest, InterpolatedBodyIsDrawnBetweenItsLastTwoSteps) {
    Rigidbody2D* ball = MakeFlyingBall({0, 0}, {0, 15});
    ball->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    for (int frame = 0; frame < 12; ++frame) {
        Runner().RunFrames(1);
        float shown = ball->transform().Position().y;
        float exact = ball->Position().y;
        EXPECT_LE(shown, exact + 1e-5f);
        EXPECT_GE(shown, exact - 0.3f - 1e-5f);  // never more than one step behind
    }
    // Stopped by a handler, it is shown where the physics left it, not a step behind.
    ball->SetVelocity({});
    Runner().RunFrames(1);
    EXPECT_FLOAT_EQ(ball->transform().Position().y, ball->Position().y);
    // A move by the game is not undone by the interpolation.
    ball->transform().SetPosition({1, 1, 0});
    Runner().RunFrames(1);
    EXPECT_NEAR(ball->transform().Position().x, 1, 1e-5f);
}

}  // namespace
