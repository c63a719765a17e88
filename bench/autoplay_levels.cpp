// Headless speed of whole levels played by the automated player: game seconds simulated per
// second of wall time on one core (the counter "x_realtime"; the target is at least 200).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "game/autoplay/RunAutoplay.h"

namespace {

void BM_AutoplayLevel(benchmark::State& state) {
    const TempFolder data("roost-bench-autoplay");
    if (!data.Ok()) {
        state.SkipWithError(data.Error().c_str());
        return;
    }
    Application::SetPersistentDataPath(data.Path());
    PlayerPrefs::Open(data.Path() / "prefs.sqlite");

    autoplay::AutoplayOptions options;
    options.level = static_cast<int>(state.range(0));
    double simulated = 0;
    int shots = 0;
    bool won = true;
    for (auto _ : state) {
        HeadlessRunner runner;
        runner.SetDrawing(false);  // nobody looks at these frames
        autoplay::PrepareEngine(runner);
        std::string error;
        auto result = autoplay::PlayLevel(runner, options, error);
        if (!result) {
            state.SkipWithError(error.c_str());
            break;
        }
        simulated += result->simulatedSeconds;
        shots += result->shots;
        won = won && result->won;
    }
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["game_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["shots"] = benchmark::Counter(shots, benchmark::Counter::kAvgIterations);
    state.counters["won"] = won ? 1 : 0;
    PlayerPrefs::Close();
}
BENCHMARK(BM_AutoplayLevel)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
