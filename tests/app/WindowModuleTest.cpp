// The window, font, picture and sound libraries are the window module's: a headless run never
// loads them (they were most of its start-up), and a windowed run loads them through the module.
#include <cstdlib>

#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace roosttest;

// Runs the game with the dynamic loader saying which libraries it loads (on standard error).
ProcessResult RunSayingLibraries(std::vector<std::string> args, const TempDir& dir) {
    args.insert(args.begin(), ROOST_BINARY);
    args.insert(args.end(), {"--data-dir", (dir.Path() / "data").string()});
    setenv("LD_DEBUG", "libs", 1);
    ProcessResult r = RunProcess(args, dir.Path());
    unsetenv("LD_DEBUG");
    return r;
}

TEST(WindowModuleTest, HeadlessRunsNeverLoadTheWindowLibraries) {
    TempDir dir;
    const ProcessResult headless =
        RunSayingLibraries({"--headless", "--autoplay", "--level", "1", "--seed", "7"}, dir);
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_NE(headless.out.find("level 1 won "), std::string::npos) << headless.out;
    EXPECT_NE(headless.err.find("libstdc++"), std::string::npos) << "the loader said nothing";
    for (const char* library : {"libSDL2", "roost-window", "libfontconfig", "libasound"})
        EXPECT_EQ(headless.err.find(library), std::string::npos) << library << " was loaded";

    // The test's environment picks SDL's dummy video and audio drivers.
    const ProcessResult windowed = RunSayingLibraries({"--frames", "5"}, dir);
    ASSERT_EQ(windowed.exitCode, 0) << windowed.err;
    EXPECT_NE(windowed.err.find("roost-window.so"), std::string::npos);
    EXPECT_NE(windowed.err.find("libSDL2_mixer"), std::string::npos);
}

}  // namespace
