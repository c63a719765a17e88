// Where the game keeps a user's files, by the XDG base-directory rules: progress in the data
// folder, logs in the state folder, and everything in the one folder of --data-dir. A variable
// holding a relative path is ignored, as the rules say, and nothing lands in the current folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/UserFolders.h"
#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace fs = std::filesystem;
using namespace roosttest;

namespace {

// The game run headless for a few frames from `cwd`, with only `env` in its environment.
ProcessResult RunWith(const fs::path& cwd, const std::vector<std::string>& env,
                      const std::vector<std::string>& extra = {}) {
    std::string command = "cd '" + cwd.string() + "' && exec /usr/bin/env -i";
    for (const std::string& e : env)
        command += " '" + e + "'";
    command += std::string(" '") + ROOST_BINARY + "' --headless --frames 3";
    for (const std::string& e : extra)
        command += " '" + e + "'";
    // What it prints goes beside that folder, not into it.
    return RunProcess({"/bin/sh", "-c", command}, cwd.parent_path());
}

bool HasLog(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder / "Logs", ec))
        if (entry.path().extension() == ".log") return true;
    return false;
}

}  // namespace

TEST(UserFoldersTest, ProgressGoesToTheDataFolderAndLogsToTheStateFolder) {
    TempDir scratch;
    const fs::path home = scratch.Path() / "home", cwd = scratch.Path() / "cwd",
                   data = scratch.Path() / "xdg-data", state = scratch.Path() / "xdg-state";
    fs::create_directories(home);
    fs::create_directories(cwd);
    struct Case {
        const char* what;
        std::vector<std::string> env;
        fs::path dataFolder, stateFolder;
    } cases[] = {
        {"defaults under the home folder",
         {"HOME=" + home.string()},
         home / ".local/share/roost",
         home / ".local/state/roost"},
        {"absolute XDG folders",
         {"HOME=" + home.string(), "XDG_DATA_HOME=" + data.string(),
          "XDG_STATE_HOME=" + state.string()},
         data / "roost",
         state / "roost"},
        {"relative XDG folders are ignored",
         {"HOME=" + home.string(), "XDG_DATA_HOME=rel", "XDG_STATE_HOME=rel",
          "XDG_CONFIG_HOME=rel"},
         home / ".local/share/roost",
         home / ".local/state/roost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / ".local");
        const ProcessResult r = RunWith(cwd, c.env);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(c.dataFolder / "prefs.sqlite"));
        EXPECT_TRUE(HasLog(c.stateFolder));
        EXPECT_FALSE(fs::exists(c.dataFolder / "Logs"));
        EXPECT_TRUE(fs::is_empty(cwd)) << "the game wrote into the folder it was started from";
        // Other users of the machine see none of it.
        for (const fs::path& folder : {c.dataFolder, c.stateFolder, c.stateFolder / "Logs"})
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
                << folder;
    }
}

TEST(UserFoldersTest, ADataFolderGivenOnTheCommandLineHoldsEverything) {
    TempDir scratch;
    const fs::path home = scratch.Path() / "home", dir = scratch.Path() / "one",
                   cwd = scratch.Path() / "cwd";
    fs::create_directories(home);
    fs::create_directories(cwd);
    const ProcessResult r = RunWith(cwd, {"HOME=" + home.string()}, {"--data-dir", dir.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite"));
    EXPECT_TRUE(HasLog(dir));
    EXPECT_FALSE(fs::exists(home / ".local"));
}

TEST(UserFoldersTest, TheHomeFolderIsAnAbsolutePathOrNone) {
    const char* saved = std::getenv("HOME");
    const std::string kept = saved ? saved : "";
    setenv("HOME", "/some/home", 1);
    EXPECT_EQ(UserFolders::Home(), "/some/home");
    EXPECT_EQ(UserFolders::Base("ROOST_TEST_UNSET_VARIABLE", ".config"), "/some/home/.config");
    setenv("ROOST_TEST_XDG", "/abs", 1);
    EXPECT_EQ(UserFolders::Base("ROOST_TEST_XDG", ".config"), "/abs");
    setenv("ROOST_TEST_XDG", "relative/path", 1);
    EXPECT_EQ(UserFolders::Base("ROOST_TEST_XDG", ".config"), "/some/home/.config");
    // A relative $HOME is no home: the user database is asked instead.
    setenv("HOME", "relative", 1);
    const fs::path fromDatabase = UserFolders::Home();
    EXPECT_TRUE(fromDatabase.empty() || fromDatabase.is_absolute()) << fromDatabase;
    unsetenv("ROOST_TEST_XDG");
    if (saved)
        setenv("HOME", kept.c_str(), 1);
    else
        unsetenv("HOME");
}
