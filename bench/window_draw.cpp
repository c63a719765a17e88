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

#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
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
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Application::SetPersistentDataPath(std::filesystem::temp_directory_path() / "roost-bench");
    std::string error;
    auto backend = SdlBackend::Open(WindowOptions{}, error);
    if (!backend) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    SceneManager::Reset();
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());
    RegisterGameContent();
    if (!GameScene::Open(3)) {
        state.SkipWithError("level 3 could not be opened");
        return;
    }
    SdlGraphics& graphics = backend->GetGraphics();
    graphics.KeepDrawnCopies(state.range(1) != 0);
    SDL_Renderer* renderer = SDL_GetRenderer(backend->Window());
    auto frame = [&] {
        graphics.BeginFrame(Color::Black());
        engine.Frame(1.f / 60);
        if (graphics.ShowFrame(false)) SDL_RenderPresent(renderer);
        graphics.EndFrame();
    };
    auto level = [] { return GameLogic::LevelRuntime(); };
    for (int i = 0; i < 60 * 20 &&
                    !(level() && level()->State() == GameState::Playing && level()->ShootBall());
         ++i) {
        frame();
    }
    for (int i = 0; i < 150; ++i)
        frame();  // the goal strip has closed
    if (state.range(0) == LightShow) {
        EngineProxy::PopupEffect(PopupType::Nice);
        level()->SwitchState(GameState::Result);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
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
