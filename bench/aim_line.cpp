// The aim line's cost in a frame while the player aims: the fired ball's flight traced over the
// board as it stands and, when the path changed, the dots placed again. Measured on a deep
// authored board (level 47) headless, sweeping the aim across
// the launcher's range so that every call traces a new path, and with the pointer held still.
// The aim is well under 0.1 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "engine/platform/Application.h"
#include "engine/platform/TempFolder.h"
#include "game/CompositionRoot.h"
#include "game/GameBoot.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/DrawLine.h"

namespace {

// A level open at its first shot, the pointer pressed on the play field.
struct AimingLevel {
    AimingLevel() {
        Application::SetPersistentDataPath(data.Path());
        RegisterGameContent();
        ok = GameBoot::OpenLevel(47) &&
             runner.RunUntil(
                 [] {
                     const LevelRuntime* level = GameLogic::LevelRuntime();
                     return level && level->State() == GameState::Playing && level->ShootBall();
                 },
                 30);
        if (!ok) return;
        line = GameObject::Find("DrawLine")->GetComponent<DrawLine>();
        from = GameLogic::LevelRuntime()->ShootBall()->transform().Position();
        Point(0);
        Input::QueueMouseButton(0, true);
        runner.RunFrames(1);
    }
    // Moves the pointer to `degrees` from straight up.
    void Point(float degrees) {
        const float rad = degrees * Mathf::Deg2Rad;
        const Vector3 screen = Camera::main()->WorldToScreenPoint(
            from + Vector3(-std::sin(rad), std::cos(rad), 0) * 5);
        Input::QueueMouseMove({screen.x, screen.y});
        runner.RunFrames(1);
    }

    TempFolder data{"roost-bench-aim"};
    HeadlessRunner runner;
    bool ok = false;
    DrawLine* line = nullptr;
    Vector3 from;
};

void BM_AimLineSweeping(benchmark::State& state) {
    AimingLevel level;
    if (!level.ok) {
        state.SkipWithError("level 47 did not reach its first shot");
        return;
    }
    // The pointer positions are set up outside the timing: each call meets a new one.
    float degrees = -59.5f;
    for (auto _ : state) {
        state.PauseTiming();
        degrees = degrees >= 59.5f ? -59.5f : degrees + 0.37f;
        level.Point(degrees);
        state.ResumeTiming();
        level.line->DrawPoints();
        benchmark::DoNotOptimize(level.line->Path().slot);
    }
}
BENCHMARK(BM_AimLineSweeping)->Unit(benchmark::kMicrosecond);

void BM_AimLineHeldStill(benchmark::State& state) {
    AimingLevel level;
    if (!level.ok) {
        state.SkipWithError("level 47 did not reach its first shot");
        return;
    }
    level.Point(23);
    for (auto _ : state) {
        level.line->DrawPoints();
        benchmark::DoNotOptimize(level.line->Path().slot);
    }
}
BENCHMARK(BM_AimLineHeldStill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
