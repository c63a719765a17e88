// Headless speed of the game's own command, whole process included: `roost --headless --autoplay
// --level N --seed S` started as a shell starts it, for a spread of levels. The counter
// "x_realtime" is the median over the levels of game seconds simulated per second of wall time
// (start-up, loading, play, storing the progress and exit); the target is at least 1000.
// BM_CliLevels runs the command as it stands (the robot's games go to a scratch folder);
// BM_CliLevelsKeptProgress names a data folder, so every run stores its progress durably.
// Run with --benchmark_repetitions=3 for the medians of three repetitions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "game/autoplay/RunAutoplay.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Seed = 7;
// Every tenth level and the last: short early boards and long late ones.
const std::vector<int> Levels = {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};

struct Expected {
    double gameSeconds = 0;
    std::string summary;
};

// What each level's play is, measured once in this process: a seeded level plays the same in
// any process, so the command's game time is known without asking it.
const std::map<int, Expected>& ExpectedPlays() {
    static const std::map<int, Expected> plays = [] {
        std::map<int, Expected> out;
        const TempFolder data("roost-bench-cli-expected");
        Application::SetPersistentDataPath(data.Path());
        PlayerPrefs::Open(data.Path() / "prefs.sqlite");
        for (int level : Levels) {
            HeadlessRunner runner;
            runner.SetDrawing(false);
            autoplay::PrepareEngine(runner);
            autoplay::AutoplayOptions options;
            options.level = level;
            options.seed = Seed;
            std::string error;
            auto result = autoplay::PlayLevel(runner, options, error);
            if (result) out[level] = {result->simulatedSeconds, autoplay::FormatSummary(*result)};
        }
        PlayerPrefs::Close();
        return out;
    }();
    return plays;
}

struct Run {
    double wallSeconds = 0;
    int exitCode = -1;
    std::string out;
};

// Starts the command, waits for it and reads what it printed.
Run RunCommand(const std::vector<std::string>& argv, const fs::path& outFile) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, args[0], &files, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    std::ifstream in(outFile);
    std::getline(in, run.out);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void CliLevels(benchmark::State& state, bool keepProgress) {
    const auto& expected = ExpectedPlays();
    const TempFolder folder("roost-bench-cli");
    if (!folder.Ok()) {
        state.SkipWithError(folder.Error().c_str());
        return;
    }
    const fs::path& scratch = folder.Path();
    std::vector<double> ratios;  // each level's game seconds per wall second, every iteration
    double wall = 0;
    for (auto _ : state) {
        std::vector<double> these;
        double iterationWall = 0;
        for (int level : Levels) {
            auto it = expected.find(level);
            if (it == expected.end()) {
                state.SkipWithError(
                    ("level " + std::to_string(level) + " cannot be played").c_str());
                return;
            }
            std::vector<std::string> argv = {
                ROOST_BINARY,          "--headless", "--autoplay",        "--level",
                std::to_string(level), "--seed",     std::to_string(Seed)};
            // One data folder for all runs, as a player's or a script's is.
            if (keepProgress) argv.insert(argv.end(), {"--data-dir", (scratch / "data").string()});
            const Run run = RunCommand(argv, scratch / "stdout.txt");
            if (run.exitCode != 0 || run.out != it->second.summary) {
                state.SkipWithError(("level " + std::to_string(level) + ": exit " +
                                     std::to_string(run.exitCode) + ", printed \"" + run.out +
                                     "\", expected \"" + it->second.summary + "\"")
                                        .c_str());
                return;
            }
            these.push_back(it->second.gameSeconds / run.wallSeconds);
            iterationWall += run.wallSeconds;
        }
        state.SetIterationTime(iterationWall);
        wall += iterationWall;
        ratios.push_back(Median(these));
    }
    std::vector<double> gameSeconds;
    for (int level : Levels)
        gameSeconds.push_back(expected.at(level).gameSeconds);
    state.counters["x_realtime"] = Median(ratios);
    state.counters["median_game_s"] = Median(gameSeconds);
    state.counters["levels"] = static_cast<double>(Levels.size());
}

void BM_CliLevels(benchmark::State& state) {
    CliLevels(state, false);
}
void BM_CliLevelsKeptProgress(benchmark::State& state) {
    CliLevels(state, true);
}
BENCHMARK(BM_CliLevels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CliLevelsKeptProgress)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
