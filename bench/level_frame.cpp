// A rendered frame of a level in progress, off screen through the window backend: the full
// board of level 3, the aim line held toward the board, the heads-up display, the owl, and a
// "Nice" light show. The time measured is the frame's own work up to the present call (updates
// and draw submission); the driver's rasterising at present is left out. The aim is under 2 ms.
// The peak resident memory of the process is reported too (aim: under 150 MB).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/WindowBench.h"
#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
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

void BM_LevelFrame(benchmark::State& state) {
    setenv("SDL_RENDER_VSYNC", "0", 1);
    const TempFolder data("roost-bench");
    auto backend = OpenBenchWindow(state, "offscreen", data.Path());
    if (!backend) return;
    SceneManager::Reset();
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());
    RegisterGameContent();
    if (!OpenLevelReadyToShoot(state, *backend, engine, 3)) return;
    auto frame = [&] { RunBenchFrame(*backend, engine); };
    auto present = [&] { PresentBenchFrame(*backend); };
    auto level = [] { return GameLogic::LevelRuntime(); };

    // The aim line, held toward the board.
    const Vector3 from = level()->ShootBall()->transform().Position();
    const Vector3 aim = Camera::main()->WorldToScreenPoint(from + Vector3{-0.8f, 3, 0});
    Input::QueueMouseMove({aim.x, aim.y});
    Input::QueueMouseButton(0, true);
    for (int i = 0; i < 10; ++i)
        frame(), present();
    // A "Nice" light show starts as the shot's result is counted.
    EngineProxy::PopupEffect(PopupType::Nice);
    level()->SwitchState(GameState::Result);

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        present();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// The light show lasts about a second and a half: 90 frames stay inside it.
BENCHMARK(BM_LevelFrame)->Iterations(90)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
