// Two copies of the game on one data folder: the folder has one owner at a time. A second copy
// says that the game is already running with that folder, exits with a failure and touches
// nothing; once the owner has ended (however it ended) the next copy owns the folder. Whatever
// the order of play, every win that was reported is kept.
#include <signal.h>

#include <regex>

#include "engine/platform/DataFolderLock.h"
#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace std::chrono;
using namespace roosttest;

// Every file of a folder with its bytes and time stamp: a copy that leaves the folder alone
// changes none of them.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& folder) {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        files[e.path().string()] = {e.is_regular_file() ? ReadAll(e.path()) : std::string(),
                                    e.last_write_time()};
    return files;
}

// Waits (generously) until a game started beside the test owns the folder.
bool WaitUntilOwned(const std::filesystem::path& data, pid_t owner) {
    const auto deadline = steady_clock::now() + seconds(60);
    const std::string says = std::to_string(owner) + "\n";
    while (steady_clock::now() < deadline) {
        if (ReadAll(data / DataFolderLock::FileName) == says) return true;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

// The game idling in its lobby until it is stopped.
std::vector<std::string> Lobby(const std::filesystem::path& data) {
    return {ROOST_BINARY, "--headless", "--frames", "100000000", "--data-dir", data.string()};
}

void ExpectRefused(const ProcessResult& r, const std::string& holder) {
    EXPECT_EQ(r.exitCode, 4) << r.out << r.err;
    EXPECT_NE(r.err.find("already running with the data folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(holder), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("won"), std::string::npos) << "a refused copy played";
}

TEST(TwoCopiesTest, ASecondCopyTouchesNothingOfAFolderThatIsOwned) {
    TempDir dir;
    const auto data = dir.Path() / "data";
    ASSERT_EQ(RunProcess(Autoplay(1, data), dir.Path()).exitCode, 0);
    // The test itself owns the folder: nothing else writes in it meanwhile.
    ASSERT_EQ(DataFolderLock::Take(data).claim, DataFolderLock::Claim::Owned);
    const auto before = Snapshot(data);
    const std::string holder = "process " + std::to_string(getpid());

    ExpectRefused(RunProcess(Autoplay(6, data), dir.Path()), holder);
    ExpectRefused(RunProcess({ROOST_BINARY, "--headless", "--data-dir", data.string()}, dir.Path()),
                  holder);
    // A window copy shows the same on screen (the test's environment gives SDL's dummy driver).
    const auto shot = dir.Path() / "in-use.png";
    const ProcessResult window = RunProcess(
        {ROOST_BINARY, "--data-dir", data.string(), "--screenshot", shot.string()}, dir.Path());
    ExpectRefused(window, holder);
    ASSERT_TRUE(std::filesystem::exists(shot)) << "no window (ctest gives SDL's dummy driver)";
    EXPECT_GT(std::filesystem::file_size(shot), 1000u) << "the window showed nothing";
    EXPECT_EQ(Snapshot(data), before) << "a copy that does not own the folder changed it";

    DataFolderLock::Release();
    ProcessResult owner = RunProcess(Autoplay(2, data), dir.Path());
    EXPECT_EQ(owner.exitCode, 0) << owner.err;
    EXPECT_EQ(ReadPrefs(data / "prefs.sqlite").Int("HighestLevel"), 3);
}

// The orders of play of the issue's two copies: one in the lobby, one winning levels beside it.
TEST(TwoCopiesTest, NoOrderOfPlayLosesAReportedWin) {
    TempDir dir;
    const auto data = dir.Path() / "data";
    const auto prefs = data / "prefs.sqlite";
    const std::regex won(R"(level (\d+) won score \d+ stars (\d+))");
    std::map<int, int> reported;
    auto play = [&](int level) {
        ProcessResult r = RunProcess(Autoplay(level, data), dir.Path());
        std::smatch m;
        if (r.exitCode == 0 && std::regex_search(r.out, m, won))
            reported[std::stoi(m[1])] = std::max(reported[std::stoi(m[1])], std::stoi(m[2]));
        return r;
    };
    auto expectKept = [&](const char* when) {
        const StoredPrefs stored = ReadPrefs(prefs);
        ASSERT_TRUE(stored.healthy) << when;
        for (auto [level, stars] : reported)
            EXPECT_GE(StarsOf(stored.Text("LevelStar"), level), stars)
                << when << ": level " << level << " was reported won and is lost";
        EXPECT_LE(stored.Int("Life").value_or(5), 5) << when;
    };

    ASSERT_EQ(play(1).exitCode, 0);
    for (int round = 0; round < 3; ++round) {
        // The lobby's copy owns the folder; the levels beside it are refused, not half-played.
        {
            Spawned lobby(Lobby(data), dir.Path());
            ASSERT_TRUE(WaitUntilOwned(data, lobby.Pid()));
            for (int level = 6 + round; level <= 10; level += 2)
                ExpectRefused(play(level), "process " + std::to_string(lobby.Pid()));
            // Ended as a player ends it (round 0, 2) or killed outright (round 1).
            lobby.Stop(round == 1 ? SIGKILL : SIGTERM);
        }
        expectKept("after the lobby's copy ended");
        // The folder is free at once, kill -9 included.
        for (int level = 6 + round; level <= 10; level += 2)
            EXPECT_EQ(play(level).exitCode, 0);
        expectKept("after the levels were won");
    }
    // The lobby's copy comes back after the wins and quits: it read them and keeps them.
    {
        Spawned lobby(Lobby(data), dir.Path());
        ASSERT_TRUE(WaitUntilOwned(data, lobby.Pid()));
        lobby.Stop(SIGTERM);
    }
    expectKept("after the lobby's copy came back");
    EXPECT_GE(reported.size(), 4u) << "too few wins to tell";
}

}  // namespace
