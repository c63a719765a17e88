// Cost of one physics step in play: a full board of 475 static trigger balls under the board
// container, the side borders and the top border, and one fired ball bouncing around inside
// them and through the board. The step (scene sync, solve, contact pass, notices) should stay
// well under 100 microseconds. A second case moves the board every step, as the board move
// does after each shot. The last case is the game's own board: a level's scene as the board
// builder makes it, brought to its first shot, stepped with the board still and while the
// board object slides (the aim for a moving board is under 60 microseconds).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/TempFolder.h"
#include "game/CompositionRoot.h"
#include "game/GameBoot.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/scenes/GameScene.h"

namespace {

// Counts the board balls the fired ball passes, as the ball's own handler would be called.
class Touches : public Component {
public:
    int count = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++count; }
};

struct Board {
    GameObject* meshes = nullptr;
    Rigidbody2D* ball = nullptr;
    Touches* touches = nullptr;
};

Board BuildBoard() {
    Board b;
    auto edge = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{"Edge", 0, 1});
    auto wall = [&](const char* name, Vector2 at, Vector2 size, int layer) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer(layer);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetSharedMaterial(edge);
    };
    wall("LeftBorder", {-5.2f, 10}, {2, 60}, LayerMask::Border);
    wall("RightBorder", {5.2f, 10}, {2, 60}, LayerMask::Border);
    wall("TopBorder", {0, 38}, {12, 1}, LayerMask::Default);
    wall("Ground", {0, -8}, {12, 1}, LayerMask::Default);

    // 48 staggered rows of 10 (the last row shorter): 475 balls.
    b.meshes = GameObject::Create("Meshes");
    const float r = 0.42f;
    for (int i = 0; i < 475; ++i) {
        int row = i / 10, col = i % 10;
        GameObject* o = GameObject::Create("Ball", b.meshes);
        o->SetTag("FixedBall");
        o->SetLayer(LayerMask::Ball);
        float x = -4.2f + r + col * 2 * r + (row % 2) * r * 0.5f;
        o->transform().SetLocalPosition({x, 37.5f - row * 1.732f * r, 0});
        auto* c = o->AddComponent<CircleCollider2D>();
        c->SetRadius(r);
        c->SetIsTrigger(true);
    }

    GameObject* shot = GameObject::Create("ShootBall");
    shot->SetLayer(LayerMask::Shooter);
    shot->transform().SetPosition({0, -5});
    auto* c = shot->AddComponent<CircleCollider2D>();
    c->SetRadius(0.21f);
    c->SetSharedMaterial(edge);
    b.ball = shot->AddComponent<Rigidbody2D>();
    b.ball->SetGravityScale(0);
    b.ball->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    b.ball->SetVelocity({9, 12});
    b.touches = shot->AddComponent<Touches>();
    return b;
}

void Step(PhysicsModule& physics) {
    physics.BeforePhysicsStep(0.02f);
    physics.PhysicsStep(0.02f);
    physics.AfterPhysicsStep();
}

void BM_PhysicsStep475Board(benchmark::State& state) {
    HeadlessRunner runner;
    Board b = BuildBoard();
    runner.RunFrames(3);
    PhysicsModule& physics = *runner.GetEngine().GetModule<PhysicsModule>();
    for (auto _ : state)
        Step(physics);
    state.counters["touches"] = b.touches->count;
}
BENCHMARK(BM_PhysicsStep475Board)->Unit(benchmark::kMicrosecond);

// The board moves as its balls' colliders each on their own, or as one static body.
void BM_PhysicsStep475BoardMoving(benchmark::State& state) {
    HeadlessRunner runner;
    Board b = BuildBoard();
    if (state.range(0)) b.meshes->AddComponent<Rigidbody2D>()->SetIsStatic(true);
    runner.RunFrames(3);
    PhysicsModule& physics = *runner.GetEngine().GetModule<PhysicsModule>();
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        b.meshes->transform().SetPosition({0, std::sin(t) * 2, 0});
        Step(physics);
    }
    state.counters["touches"] = b.touches->count;
}
BENCHMARK(BM_PhysicsStep475BoardMoving)
    ->ArgName("oneBody")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// A level's own board at its first shot (47: a typical deep board, 84: the largest opening
// board); with `moving` set, the board object slides up and down every step, as the board move
// does after a shot.
void BM_PhysicsStepLevelBoard(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool moving = state.range(1) != 0;
    const TempFolder data("roost-bench-physics");
    Application::SetPersistentDataPath(data.Path());
    HeadlessRunner runner;
    runner.SetDrawing(false);
    RegisterGameContent();
    const bool ready =
        GameBoot::OpenLevel(level) && runner.RunUntil(
                                          [] {
                                              const LevelRuntime* r = GameLogic::LevelRuntime();
                                              return r && r->State() == GameState::Playing;
                                          },
                                          30);
    GameObject* board = GameObject::Find(GameScene::NameBoard);
    if (!ready || !board) {
        state.SkipWithError("the level did not reach its first shot");
        return;
    }
    PhysicsModule& physics = *runner.GetEngine().GetModule<PhysicsModule>();
    const Vector3 home = board->transform().Position();
    float t = 0;
    for (auto _ : state) {
        if (moving) {
            t += 0.02f;
            board->transform().SetPosition(home + Vector3(0, std::sin(t * 3) * 0.7f, 0));
        }
        Step(physics);
    }
    state.counters["balls"] =
        static_cast<double>(GameObject::FindGameObjectsWithTag(Constant::TagFixedBall).size());
}
BENCHMARK(BM_PhysicsStepLevelBoard)
    ->ArgNames({"level", "moving"})
    ->ArgsProduct({{47, 84}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
