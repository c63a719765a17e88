// What a save costs the main loop: the changes of a won level (its stars, the highest level, the
// rescue total, the gold) saved to a store on the real disk, in a folder of the temporary
// directory. BM_SaveOnMainLoop times Save() alone, as a frame pays it, and waits for the writer
// outside the timing so that each save is a commit of its own; BM_SaveUntilOnDisk times the save
// and the wait for its commit, which is what a frame paid when the commit ran on the main loop.
// Run it beside a disk writer (e.g. dd with oflag=direct in a loop) to see a busy disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/PlayerPrefs.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / "roost-bench-prefs";
}

// The keys a won level writes, with values that change on every save.
void ChangeAsAWonLevel(int n) {
    std::string stars;
    for (int level = 0; level < 110; ++level)
        stars += (stars.empty() ? "" : ",") + std::to_string((n + level) % 4);
    PlayerPrefs::SetString("LevelStar", stars);
    PlayerPrefs::SetInt("HighestLevel", 1 + n % 110);
    PlayerPrefs::SetInt("RescueBats", n * 7);
    PlayerPrefs::SetInt("Gold", n * 30);
}

template <typename Work>
void TimeSaves(benchmark::State& state, Work work) {
    std::filesystem::remove_all(Folder());
    PlayerPrefs::Open(Folder() / "prefs.sqlite");
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        ChangeAsAWonLevel(++n);
        const auto start = Clock::now();
        const bool ok = work();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (!ok || !PlayerPrefs::Flush()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    PlayerPrefs::Close();
    std::filesystem::remove_all(Folder());
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

void BM_SaveOnMainLoop(benchmark::State& state) {
    TimeSaves(state, [] { return PlayerPrefs::Save(); });
}
BENCHMARK(BM_SaveOnMainLoop)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SaveUntilOnDisk(benchmark::State& state) {
    TimeSaves(state, [] { return PlayerPrefs::Flush(); });
}
BENCHMARK(BM_SaveUntilOnDisk)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
