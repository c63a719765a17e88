// Without a display the first thing a player reads is the game's own message (no library's
// complaint before it), and the commands it suggests exist where the game was started from: the
// source tree's ./play.sh for the build's program, `roost` for an installed copy.
#include <cstdlib>
#include <map>

#include "engine/assets/AssetFolders.h"
#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace roosttest;
namespace fs = std::filesystem;

// The environment of a terminal with no display at all (the test's own picks SDL's dummy driver).
class NoDisplay {
public:
    NoDisplay() {
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"}) {
            if (const char* value = std::getenv(name)) saved_[name] = value;
            unsetenv(name);
        }
    }
    ~NoDisplay() {
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::map<std::string, std::string> saved_;
};

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// ./play.sh builds and starts build/roost; the program of any other build folder is its own.
std::string BuildsCommand() {
    const fs::path build = fs::path(ROOST_BINARY).parent_path();
    if (build.filename() != "build") return ROOST_BINARY;
    return (build.parent_path() / "play.sh").string();
}

TEST(NoDisplayTest, TheGameSpeaksFirstAndSuggestsACommandThatExistsThere) {
    TempDir dir;
    // A copy outside the build folder in an installation's layout stands for an installed one:
    // its data (the build's, linked in) beside it, so it gets as far as the window.
    const fs::path copy = dir.Path() / "bin";
    fs::create_directories(copy);
    fs::create_directories(dir.Path() / "lib/roost");
    fs::create_directories(dir.Path() / "share/roost");
    fs::copy_file(ROOST_BINARY, copy / "roost");
    fs::copy_file(fs::path(ROOST_BINARY).parent_path() / "roost-window.so",
                  dir.Path() / "lib/roost/roost-window.so");
    for (const AssetLayout& layout : AssetFolders::Candidates(AssetFolders::ExecutablePath())) {
        if (layout.name != "build tree") continue;
        for (const fs::path& root : layout.roots)
            for (const auto& entry : fs::directory_iterator(root))
                fs::create_symlink(entry.path(),
                                   dir.Path() / "share/roost" / entry.path().filename());
    }
    struct Case {
        const char* what;
        fs::path program;
        std::string command;
    } cases[] = {
        {"the build's program", ROOST_BINARY, BuildsCommand()},
        {"an installed copy", copy / "roost", "roost"},
    };
    NoDisplay noDisplay;
    for (const Case& c : cases) {
        const ProcessResult r = RunProcess(
            {c.program.string(), "--data-dir", (dir.Path() / "data").string()}, dir.Path());
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(FirstLine(r.err),
                  "roost: no window could be opened (neither an X11 nor a Wayland display is "
                  "reachable).")
            << c.what << ":\n"
            << r.err;
        EXPECT_NE(r.err.find("  To run without a window:        " + c.command + " --headless\n"),
                  std::string::npos)
            << c.what << ":\n"
            << r.err;
        EXPECT_NE(r.err.find("xvfb-run -a " + c.command + "\n"), std::string::npos) << c.what;
    }
}

}  // namespace
