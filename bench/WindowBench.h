#pragma once
// What the window benchmarks share: the real window backend opened for a benchmark, a frame run
// and presented the way the window's loop does it, and a level brought to its first shot.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlGraphics.h"
#include "game/GameBoot.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"

// Opens the window backend on `videoDriver` (unless SDL_VIDEODRIVER names another), with the
// dummy sound driver and `dataFolder` as the data folder. Null, with the benchmark skipped, when
// no window opens.
inline std::unique_ptr<SdlBackend> OpenBenchWindow(benchmark::State& state, const char* videoDriver,
                                                   const std::filesystem::path& dataFolder,
                                                   const WindowOptions& options = {}) {
    setenv("SDL_VIDEODRIVER", videoDriver, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Application::SetPersistentDataPath(dataFolder);
    std::string error;
    auto backend = SdlBackend::Open(options, error);
    if (!backend) state.SkipWithError(("no window: " + error).c_str());
    return backend;
}

// The frame's own work: a 60th of a second of the engine, recorded for drawing.
inline void RunBenchFrame(SdlBackend& backend, Engine& engine) {
    backend.GetGraphics().BeginFrame(Color::Black());
    engine.Frame(1.f / 60);
}

// Draws and presents the recorded frame, only when it differs from the one on screen.
inline void PresentBenchFrame(SdlBackend& backend) {
    SdlGraphics& graphics = backend.GetGraphics();
    if (graphics.ShowFrame(false)) SDL_RenderPresent(SDL_GetRenderer(backend.Window()));
    graphics.EndFrame();
}

// Opens `level` and runs frames until its first ball is loaded and the goal strip has closed.
// False, with the benchmark skipped, when the level cannot be opened.
inline bool OpenLevelReadyToShoot(benchmark::State& state, SdlBackend& backend, Engine& engine,
                                  int level) {
    if (!GameBoot::OpenLevel(level)) {
        state.SkipWithError("the level could not be opened");
        return false;
    }
    auto frame = [&] {
        RunBenchFrame(backend, engine);
        PresentBenchFrame(backend);
    };
    auto runtime = [] { return GameLogic::LevelRuntime(); };
    for (int i = 0; i < 60 * 20 && !(runtime() && runtime()->State() == GameState::Playing &&
                                     runtime()->ShootBall());
         ++i) {
        frame();
    }
    for (int i = 0; i < 150; ++i)
        frame();
    return true;
}
