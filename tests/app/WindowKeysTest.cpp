// Real keys in a real window: the game on an X server of its own (Xvfb), keys pressed with
// xdotool as a player's keyboard would. F11 and Alt+Enter switch full screen; the choice is kept
// for the next start, and leaving full screen keeps the window's own size, not the screen's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/backend/SdlBackend.h"
#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace std::chrono_literals;
using namespace roosttest;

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
        // A display number nobody uses.
        for (int n = 90 + getpid() % 400; n < 1000 && display_.empty(); ++n) {
            if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
                !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                display_ = ":" + std::to_string(n);
        }
        ASSERT_FALSE(display_.empty());
        server_ =
            std::make_unique<Spawned>(std::vector<std::string>{"Xvfb", display_, "-screen", "0",
                                                               "1280x1024x24", "-nolisten", "tcp"},
                                      dir_.Path());
        const std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start";
    }
    void TearDown() override { server_.reset(); }

    std::string X(const std::string& command) {
        return FirstLine("DISPLAY=" + display_ + " timeout 20 " + command + " 2>/dev/null");
    }

    // Starts the game on the display, waits for its window and gives it the keyboard; then
    // presses `keys` (xdotool names), lets it run a moment and closes it as a desktop would.
    // The window's size as it opened.
    std::string Play(const std::string& keys) {
        Spawned game({ROOST_BINARY, "--data-dir", (dir_.Path() / "data").string()}, dir_.Path(),
                     {{"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}});
        const std::string window = X("xdotool search --sync --name ^Roost$");
        EXPECT_FALSE(window.empty()) << "no window";
        if (window.empty()) return {};
        const std::string size = X("xdotool getwindowgeometry --shell " + window +
                                   " | grep -E 'WIDTH|HEIGHT' | paste -sd,");
        X("xdotool windowfocus --sync " + window);
        if (!keys.empty()) X("xdotool key --delay 300 " + keys);
        std::this_thread::sleep_for(1500ms);
        game.Stop(SIGTERM);
        return size;
    }

    StoredPrefs Prefs() { return ReadPrefs(dir_.Path() / "data" / "prefs.sqlite"); }

    TempDir dir_;
    std::string display_;
    std::unique_ptr<Spawned> server_;
};

TEST_F(WindowKeysTest, F11AndAltEnterSwitchFullScreenAndTheChoiceIsKept) {
    EXPECT_EQ(Play("F11"), "WIDTH=540,HEIGHT=960");
    EXPECT_EQ(Prefs().Int(SdlBackend::KeyFullscreen), 1);
    // The next start opens in full screen; Alt+Enter leaves it.
    Play("alt+Return");
    StoredPrefs left = Prefs();
    EXPECT_EQ(left.Int(SdlBackend::KeyFullscreen), 0);
    // The window keeps its own size, not the screen's it had in full screen.
    EXPECT_NE(left.Int(SdlBackend::KeyWindowWidth), 1280);
    EXPECT_NE(left.Int(SdlBackend::KeyWindowHeight), 1024);
    EXPECT_EQ(Play(""), "WIDTH=540,HEIGHT=960");
    // F11 twice is back where it was.
    Play("F11 F11");
    EXPECT_EQ(Prefs().Int(SdlBackend::KeyFullscreen), 0);
}

}  // namespace
