// Frame times while the automated player plays level 3 in the window, as on a machine without a
// graphics card: SDL's software renderer (the dummy video driver unless SDL_VIDEODRIVER says
// otherwise, e.g. x11 under Xvfb), paced at 60 frames a second. Each iteration is one frame; the
// time measured is the frame's whole work (events, the frame, drawing, presenting), not the wait
// for the next. Reported: percentiles of all frames and of the frames inside a "Nice" or
// "Perfect" light show, and how many frames missed the 16.7 ms of 60 frames a second. With
// ROOST_FRAME_TRACE set to a file, every frame's line goes there too: its time, the light, and
// what drawing it took (SdlGraphics::FrameWork).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/WindowBench.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/TempFolder.h"
#include "engine/render/Light2D.h"
#include "engine/render/SdlGraphics.h"
#include "game/CompositionRoot.h"
#include "game/GameBoot.h"
#include "game/autoplay/Autoplayer.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"

namespace {

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

void BM_WindowPlay(benchmark::State& state) {
    setenv("SDL_RENDER_VSYNC", "0", 1);
    WindowOptions options;
    options.vsync = false;
    const TempFolder data("roost-bench");
    auto backend = OpenBenchWindow(state, "dummy", data.Path(), options);
    if (!backend) return;
    SceneManager::Reset();
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window);
    backend->Attach(engine);
    RegisterGameContent();
    if (!GameBoot::OpenLevel(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the level could not be opened");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto frameShare = std::chrono::microseconds(16667);
    auto next = Clock::now();
    // One frame of the real loop without its own pacing: the next one starts on the 60 Hz beat.
    auto frame = [&] {
        const auto start = Clock::now();
        backend->StepFrame(engine);
        const auto end = Clock::now();
        next = std::max(next + frameShare, end);
        std::this_thread::sleep_until(next);
        return std::chrono::duration<double, std::milli>(end - start).count();
    };
    auto level = [] { return GameLogic::LevelRuntime(); };
    for (int i = 0; i < 60 * 30 && !(level() && level()->State() == GameState::Playing); ++i)
        frame();
    GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();

    const char* tracePath = std::getenv("ROOST_FRAME_TRACE");
    FILE* trace = tracePath ? std::fopen(tracePath, "w") : nullptr;
    if (trace) {
        std::fprintf(trace,
                     "frame ms light_r light_g light_b draw_ms damaged commands plain tinted made "
                     "direct turned make_ms turn_ms background_lit\n");
    }
    std::vector<double> all, lit;
    for (auto _ : state) {
        const double ms = frame();
        state.SetIterationTime(ms / 1000);
        all.push_back(ms);
        const Color light = Light2D::Combined();
        if (light.r != 1 || light.g != 1 || light.b != 1) lit.push_back(ms);
        if (trace) {
            const SdlGraphics::FrameWork& w = backend->GetGraphics().LastFrameWork();
            std::fprintf(trace,
                         "%zu %.3f %.3f %.3f %.3f %.3f %lld %zu %d %d %d %d %d %.3f %.3f %d\n",
                         all.size(), ms, light.r, light.g, light.b, w.drawMs,
                         static_cast<long long>(w.damagedPixels), w.commands, w.copies.plain,
                         w.copies.tinted, w.copies.made, w.copies.direct, w.copies.turned,
                         w.copies.makeMs, w.copies.turnMs, w.backgroundLit ? 1 : 0);
        }
    }
    if (trace) std::fclose(trace);
    state.counters["p50_ms"] = Percentile(all, 0.5);
    state.counters["p90_ms"] = Percentile(all, 0.9);
    state.counters["p99_ms"] = Percentile(all, 0.99);
    state.counters["max_ms"] = Percentile(all, 1);
    state.counters["over_16.7ms"] = static_cast<double>(
        std::count_if(all.begin(), all.end(), [](double t) { return t > 16.7; }));
    state.counters["show_frames"] = static_cast<double>(lit.size());
    state.counters["show_p50_ms"] = Percentile(lit, 0.5);
    state.counters["show_p99_ms"] = Percentile(lit, 0.99);
    state.counters["show_max_ms"] = Percentile(lit, 1);
}
// 40 s of play: level 3 holds a few "Nice" shots for the automated player; level 84 is the one
// measured beside the genre peer (black holes, change balls and a board that moves).
BENCHMARK(BM_WindowPlay)
    ->Arg(3)
    ->Arg(84)
    ->Iterations(60 * 40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
