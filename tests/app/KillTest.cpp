// A game killed at any moment keeps a healthy store and every level it reported as won.
// ROOST_KILL_TRIALS sets the number of trials (scripts/kill-test.sh runs many more).
#include <cstdlib>
#include <random>
#include <regex>

#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace std::chrono;
using namespace roosttest;

// Unset, non-numeric, zero or negative values all fall back to 36.
int Trials() {
    const char* env = std::getenv("ROOST_KILL_TRIALS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 36;
}

TEST(KillTest, NoProgressReportedAsSavedIsEverLost) {
    TempDir dir;
    const auto data = dir.Path() / "data";
    const auto prefs = data / "prefs.sqlite";

    // One whole run sets the scale of the kill moments (a sanitizer build is much slower).
    const auto start = steady_clock::now();
    ProcessResult first = RunProcess(Autoplay(1, data), dir.Path());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto whole = duration_cast<microseconds>(steady_clock::now() - start);

    std::mt19937 rng(20261223);
    // The range runs a quarter past the measured run, so a 400 ms run draws limits from 0 to 500
    // ms and late moments, up to and after the normal end, are covered too.
    std::uniform_int_distribution<int64_t> moment(0, whole.count() * 5 / 4);
    const std::regex won(R"(level (\d+) won score \d+ stars (\d+))");
    int64_t highest = ReadPrefs(prefs).Int("HighestLevel").value_or(1);
    std::map<int, int> reportedStars;
    int killed = 0, reported = 0;
    const int trials = Trials();
    for (int trial = 0; trial < trials; ++trial) {
        // Levels cycle from 1 to 12; trial 12 starts again at level 1.
        const int level = 1 + trial % 12;
        ProcessResult r = RunProcess(Autoplay(level, data), dir.Path(), microseconds(moment(rng)));
        killed += r.killed;
        std::smatch m;
        // A killed process has no meaningful exit code, so only runs that ended by themselves must
        // report success.
        if (!r.killed && r.exitCode != 0)
            FAIL() << "trial " << trial << ": exit code " << r.exitCode << ": " << r.err;
        // Output of killed runs counts too: once the win line is out, the store must already hold
        // that win, even if the kill came right after.
        if (std::regex_search(r.out, m, won)) {
            ++reported;
            // Keeps the best stars reported per level, so a later, poorer win does not lower what
            // the store must hold.
            reportedStars[std::stoi(m[1])] =
                std::max(reportedStars[std::stoi(m[1])], std::stoi(m[2]));
        }

        const StoredPrefs stored = ReadPrefs(prefs);
        ASSERT_TRUE(stored.healthy) << "trial " << trial << ": the store fails its check";
        const int64_t now = stored.Int("HighestLevel").value_or(1);
        ASSERT_GE(now, highest) << "trial " << trial << ": progress went backwards";
        highest = now;
        // Every level reported so far is checked again after each trial, so a kill during one
        // level that harms another's stars is caught at once.
        for (auto [lvl, stars] : reportedStars) {
            ASSERT_GE(StarsOf(stored.Text("LevelStar"), lvl), stars)
                << "trial " << trial << ": level " << lvl << " was reported won and is lost";
        }
    }
    for (const auto& e : std::filesystem::directory_iterator(data))
        EXPECT_FALSE(e.path().filename().string().find("damaged") != std::string::npos) << e.path();
    std::printf("kill trials: %d, killed mid-run: %d, wins reported: %d, nothing lost\n", trials,
                killed, reported);
}

}  // namespace
