// Real keys and clicks in a real window: the game on an X server of its own (Xvfb), driven with
// xdotool as a player's keyboard and mouse would. F11 and Alt+Enter switch full screen; the
// choice is kept for the next start, and leaving full screen keeps the window's own size, not
// the screen's. A player without lives taps a level and plays it by gold or by a video.
// Every wait is on something the game shows or logs, with a generous limit: a slow machine
// makes the test slower, never red.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/backend/SdlBackend.h"
#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace std::chrono_literals;
using namespace roosttest;

// How long anything the game does may take on a loaded machine under a sanitizer; it only
// costs time when something is broken.
constexpr auto Patience = 180s;

bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The first line a command prints.
std::string FirstLine(const std::string& command) {
    std::string line;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, p)) line = buffer;
        pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

class WindowKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Installed("Xvfb") || !Installed("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/install-deps.sh test)";
        // The server picks a display nobody uses and says which: a number chosen here could be
        // taken between the check and the start, or be in use on a socket this test cannot see
        // (an abstract one held by another container on the same network), and then two games
        // would share one screen and one keyboard.
        server_ = std::make_unique<Spawned>(
            std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"},
            dir_.Path());
        const auto said = dir_.Path() / "Xvfb.out";
        for (const auto until = std::chrono::steady_clock::now() + Patience;
             display_.empty() && server_->Running() && std::chrono::steady_clock::now() < until;) {
            std::istringstream lines(ReadAll(said));
            for (std::string line; std::getline(lines, line) && display_.empty();) {
                if (!line.empty() && std::all_of(line.begin(), line.end(), ::isdigit))
                    display_ = ":" + line;
            }
            if (display_.empty()) std::this_thread::sleep_for(50ms);
        }
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start\n" << ReadAll(said);
    }
    void TearDown() override { server_.reset(); }

    std::string X(const std::string& command) {
        return FirstLine("DISPLAY=" + display_ + " timeout " + std::to_string(Patience.count()) +
                         " " + command + " 2>/dev/null");
    }

    std::unique_ptr<Spawned> StartGame(std::vector<std::string> settings = {}) {
        // No time server: the device's clock at once, whatever this machine's network and
        // resolver do (an outside server would make each start wait on them).
        std::vector<std::string> argv{ROOST_BINARY, "--data-dir", (dir_.Path() / "data").string(),
                                      "--set", "Constant.TimeServer="};
        for (const std::string& s : settings)
            argv.insert(argv.end(), {"--set", s});
        return std::make_unique<Spawned>(
            argv, dir_.Path(),
            std::map<std::string, std::string>{{"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}});
    }

    // Starts the game on the display, waits for its window to come up (it is mapped with its
    // first drawn frame) and gives it the keyboard; then presses `keys` (xdotool names, one
    // after the other), each of which switches full screen, the next only once the game has
    // logged the switch of the one before, and closes it as a desktop would. The window's size
    // as it opened.
    std::string Play(const std::string& keys) {
        const std::string entered = "The window went full screen";
        const std::string left = "The window left full screen";
        const size_t switchesBefore = Count(entered) + Count(left);
        auto game = StartGame();
        const std::string window = X("xdotool search --sync --onlyvisible --name ^Roost$");
        EXPECT_FALSE(window.empty()) << "no window";
        if (window.empty()) return {};
        const std::string size = X("xdotool getwindowgeometry --shell " + window +
                                   " | grep -E 'WIDTH|HEIGHT' | paste -sd,");
        X("xdotool windowfocus --sync " + window);
        std::istringstream pressed(keys);
        size_t switches = 0;
        for (std::string key; pressed >> key;) {
            X("xdotool key " + key);
            ++switches;
            if (!WaitUntil(
                    [&] { return Count(entered) + Count(left) >= switchesBefore + switches; })) {
                ADD_FAILURE() << "the game did not switch full screen for " << key << " of " << keys
                              << "\n"
                              << Log();
                break;
            }
        }
        game->Stop(SIGTERM);
        return size;
    }

    StoredPrefs Prefs() { return ReadPrefs(dir_.Path() / "data" / "prefs.sqlite"); }
    // The window's shape as the game kept it (with --data-dir, in that folder).
    nlohmann::json Shape() {
        std::ifstream in(dir_.Path() / "data" / "window.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    // Stores integer preferences as an earlier run would have left them.
    void Store(const std::map<std::string, int64_t>& values) {
        const auto data = dir_.Path() / "data";
        RunProcess({ROOST_BINARY, "--headless", "--frames", "2", "--data-dir", data.string()},
                   dir_.Path());
        SqliteDatabase db;
        ASSERT_TRUE(db.Open(data / "prefs.sqlite", std::chrono::milliseconds(2000)));
        for (const auto& [key, value] : values) {
            SqliteStatement put(db,
                                "INSERT OR REPLACE INTO prefs(key, kind, ival) VALUES(?, 0, ?)");
            ASSERT_TRUE(put.Bind(1, key).Bind(2, value).Run()) << key;
        }
    }

    // Everything the game has logged so far.
    std::string Log() {
        std::string all;
        std::error_code none;  // the folder comes with the game's first frame
        for (const auto& f :
             std::filesystem::directory_iterator(dir_.Path() / "data" / "Logs", none))
            all += ReadAll(f.path());
        return all;
    }
    // How often `line` has been logged, in this run and the earlier ones on the data folder.
    size_t Count(const std::string& line) {
        const std::string all = Log();
        size_t n = 0;
        for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1))
            ++n;
        return n;
    }
    template <class Condition>
    bool WaitUntil(Condition done) {
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }
    bool WaitForLog(const std::string& line) {
        return WaitUntil([&] { return Log().find(line) != std::string::npos; });
    }
    // A click at a place of the window given as fractions of its width and height.
    void Click(const std::string& window, float x, float y) {
        X("xdotool mousemove --window " + window + " " + std::to_string(int(x * 540)) + " " +
          std::to_string(int(y * 960)) + " click 1");
    }

    TempDir dir_;
    std::string display_;
    std::unique_ptr<Spawned> server_;
};

TEST_F(WindowKeysTest, F11AndAltEnterSwitchFullScreenAndTheChoiceIsKept) {
    EXPECT_EQ(Play("F11"), "WIDTH=540,HEIGHT=960");
    EXPECT_EQ(Shape().value("fullscreen", false), true);
    // The next start opens in full screen; Alt+Enter leaves it.
    Play("alt+Return");
    const nlohmann::json left = Shape();
    EXPECT_EQ(left.value("fullscreen", true), false);
    // The window keeps its own size, not the screen's it had in full screen.
    EXPECT_NE(left.value("width", 1280), 1280);
    EXPECT_NE(left.value("height", 1024), 1024);
    EXPECT_EQ(Play(""), "WIDTH=540,HEIGHT=960");
    // F11 twice is back where it was.
    Play("F11 F11");
    EXPECT_EQ(Shape().value("fullscreen", true), false);
}

// Game seconds now: whole seconds since 2019-04-29 00:00:00 UTC.
int64_t GameSecondsNow() {
    using namespace std::chrono;
    const auto epoch = sys_days{year{2019} / April / 29};
    return duration_cast<seconds>(system_clock::now() - epoch).count();
}

TEST_F(WindowKeysTest, WithoutLivesATappedLevelIsPlayedByGoldOrByAVideo) {
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "by video" : "by gold");
        std::filesystem::remove_all(dir_.Path() / "data");
        // No lives, gold enough, the free gold not due (so start-up offers no dialog).
        Store({{"Life", 0},
               {"Gold", 300},
               {"FillLifeTime", GameSecondsNow()},
               {"RewardGoldTime", GameSecondsNow()}});
        // By gold: no network for videos. By video: only the video network, whose start-up
        // advert plays first.
        auto game = video ? StartGame({"SlotAds.Failure=no-network"})
                          : StartGame({"Network.Reachability=none", "VideoAds.Failure=no-network",
                                       "SlotAds.Failure=no-network"});
        const std::string window = X("xdotool search --sync --onlyvisible --name ^Roost$");
        ASSERT_FALSE(window.empty());
        if (video) {
            ASSERT_TRUE(WaitForLog("OnVideoAdsDidFinishGameSetup")) << Log();
        }
        // The lobby is up and takes touches: signed in, or, without a network, its interstitial
        // asked for in vain.
        ASSERT_TRUE(WaitForLog(video ? "Player Login" : "ShowInterstitial OnAdFailedToLoad"))
            << Log();
        // Start-up has made the dialog layer a tapped level opens its dialog on.
        ASSERT_TRUE(WaitForLog("Instantiate DontDestroy Object Finish")) << Log();
        Click(window, 0.90f, 0.785f);  // level 1, at the right end of the bottom row
        ASSERT_TRUE(WaitForLog("DialogCanvas: Dialog/RewardLife is open")) << "no lives dialog\n"
                                                                           << Log();
        // Once it has come up: the button is where the player sees it.
        Click(window, 0.5f, 0.675f);  // the dialog's one button: gold, or the video
        ASSERT_TRUE(WaitForLog("SwitchState to:Playing")) << "the level did not start\n" << Log();
        game->Stop(SIGTERM);
        const StoredPrefs prefs = Prefs();
        EXPECT_EQ(prefs.Int("Life"), 0);
        EXPECT_EQ(prefs.Int("Gold"), video ? 300 : 200);
        if (video) {
            EXPECT_NE(Log().find("OnVideoAdsDidFinishVideoPlay Finished"), std::string::npos);
        }
    }
}

}  // namespace

namespace {

TEST_F(WindowKeysTest, TheKeyboardAloneGoesFromTheLobbyIntoALevelAndOutAndQuits) {
    // Lives full and the free gold not due: start-up offers no dialog.
    Store({{"FillLifeTime", GameSecondsNow()}, {"RewardGoldTime", GameSecondsNow()}});
    auto game = StartGame({"Network.Reachability=none"});
    const std::string window = X("xdotool search --sync --name ^Roost$");
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForLog("Instantiate DontDestroy Object Finish")) << Log();
    ASSERT_TRUE(WaitForLog("ShowInterstitial OnAdFailedToLoad")) << Log();
    X("xdotool windowfocus --sync " + window);
    // Presses a key until what it does has been logged `times` times: a key that lands while
    // the game is busy (a scene coming, a dialog loading) is not taken, and is pressed again,
    // but only after what a taken one starts has had time to show.
    auto press = [&](const char* key, const std::string& line, size_t times) {
        for (int tries = 0; tries < 60 && game->Running(); ++tries) {
            X(std::string("xdotool key ") + key);
            const auto until = std::chrono::steady_clock::now() + 2s;
            while (std::chrono::steady_clock::now() < until) {
                if (Count(line) >= times) return true;
                std::this_thread::sleep_for(100ms);
            }
        }
        return Count(line) >= times;
    };
    const std::string quit = "DialogCanvas: Dialog/QuitGame is open";
    const std::string leave = "DialogCanvas: Dialog/LeaveLevel is open";

    // Escape in the lobby asks before quitting; Escape again stays.
    ASSERT_TRUE(press("Escape", quit, 1)) << Log();
    X("xdotool key Escape");
    // Enter plays the newest level; Escape there asks before leaving, Enter leaves.
    ASSERT_TRUE(press("Return", "SwitchState to:Playing", 1)) << Log();
    ASSERT_TRUE(press("Escape", leave, 1)) << Log();
    X("xdotool key Return");
    // Back in the lobby Escape asks about quitting again, and Enter quits.
    ASSERT_TRUE(press("Escape", quit, 2)) << Log();
    X("xdotool key Return");
    EXPECT_TRUE(WaitUntil([&] { return !game->Running(); })) << Log();
    EXPECT_EQ(Count("The player quit from the lobby"), 1u) << Log();
}

}  // namespace
