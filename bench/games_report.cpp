// What a level's end costs the main loop in the games store: the three score reports a won level
// makes (the highest level, the pets rescued, the gold) to a store on the real disk, in a folder
// of the temporary directory. BM_ReportsOnMainLoop times the three reports alone, as a frame pays
// them; BM_ReportsUntilOnDisk times them and the wait until they are committed.
// Run it beside a disk writer (e.g. dd with oflag=direct in a loop) to see a busy disk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "services/games/GamesStore.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / "roost-bench-games";
}

bool ReportAWonLevel(GamesStore& store, int n) {
    return store.Report("CgkIu9Sn2bUTEAIQAQ", "me", n, n) &&
           store.Report("CgkIu9Sn2bUTEAIQAg", "me", n * 3, n) &&
           store.Report("CgkIu9Sn2bUTEAIQAw", "me", n * 40, n);
}

template <typename Wait>
void TimeReports(benchmark::State& state, Wait waitInTime) {
    std::filesystem::remove_all(Folder());
    std::vector<double> ms;
    {
        GamesStore store;
        if (!store.Open(Folder() / "games.sqlite")) {
            state.SkipWithError("the store cannot be opened");
            return;
        }
        int n = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            const bool ok = ReportAWonLevel(store, ++n) && (!waitInTime || store.Flush());
            const auto end = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            // Each level's reports are a commit of their own, as levels are minutes apart.
            if (!ok || !store.Flush()) {
                state.SkipWithError("a report failed");
                break;
            }
        }
    }
    std::filesystem::remove_all(Folder());
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

void BM_ReportsOnMainLoop(benchmark::State& state) {
    TimeReports(state, false);
}
BENCHMARK(BM_ReportsOnMainLoop)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReportsUntilOnDisk(benchmark::State& state) {
    TimeReports(state, true);
}
BENCHMARK(BM_ReportsUntilOnDisk)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
