// What a frame of level 3 costs in the window on a machine without a graphics card: the frame's
// own work plus drawing what changed with SDL's software renderer and presenting it (the dummy
// video driver, so no display server's share is in it). Idle: the board waits for a shot while
// the owl, the sparkles and the counters move. Light show: a "Nice" retints the play field every
// frame. The second argument turns the kept copies of scaled, turned and tinted pictures off
// (0) or on (1). Aim: idle well under 1 ms; a light show under 16 ms (60 frames a second).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/WindowBench.h"
#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/TempFolder.h"
#include "engine/render/SdlGraphics.h"
#include "game/CompositionRoot.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/scenes/GameScene.h"

namespace {

enum Scene { Idle = 0, LightShow = 1 };

void BM_WindowDraw(benchmark::State& state) {
    const TempFolder data("roost-bench");
    auto backend = OpenBenchWindow(state, "dummy", data.Path());
    if (!backend) return;
    SceneManager::Reset();
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());
    RegisterGameContent();
    SdlGraphics& graphics = backend->GetGraphics();
    graphics.KeepDrawnCopies(state.range(1) != 0);
    if (!OpenLevelReadyToShoot(state, *backend, engine, 3)) return;
    if (state.range(0) == LightShow) {
        EngineProxy::PopupEffect(PopupType::Nice);
        GameLogic::LevelRuntime()->SwitchState(GameState::Result);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RunBenchFrame(*backend, engine);
        PresentBenchFrame(*backend);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["shown"] = static_cast<double>(graphics.FramesShown());
    state.counters["kept"] = static_cast<double>(graphics.KeptCopyCount());
}
// 300 idle frames are five seconds of the owl and the sparkles; the light show lasts about a
// second and a half, and 90 frames stay inside it.
BENCHMARK(BM_WindowDraw)
    ->Args({Idle, 0})
    ->Args({Idle, 1})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowDraw)
    ->Args({LightShow, 0})
    ->Args({LightShow, 1})
    ->Iterations(90)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
