// The data folder holds the device id, the logs and the progress: other users of the machine
// read none of it, in a fresh folder or in one an earlier version left open to them.
#include <sys/stat.h>

#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace roosttest;
namespace fs = std::filesystem;

TEST(PrivateDataTest, EveryFileAndFolderOfTheDataFolderIsTheOwnersAlone) {
    TempDir dir;
    const auto data = dir.Path() / "data";
    // An earlier version's folder: everything readable by all.
    fs::create_directories(data / "Logs");
    std::ofstream(data / "device-id") << "0123456789abcdef";
    std::ofstream(data / "Logs" / "1.log") << "an old run";
    fs::permissions(data, fs::perms(0755));
    fs::permissions(data / "Logs", fs::perms(0755));
    fs::permissions(data / "device-id", fs::perms(0644));
    fs::permissions(data / "Logs" / "1.log", fs::perms(0644));

    // Something of the player's own in a folder given with --data-dir keeps its mode.
    std::ofstream(data / "notes.txt") << "mine";
    fs::permissions(data / "notes.txt", fs::perms(0644));

    ProcessResult r = RunProcess({ROOST_BINARY, "--headless", "--frames", "30", "--data-dir",
                                  data.string(), "--set", "UsageReports=false"},
                                 dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int files = 0;
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::mask, fs::perms(0700));
    EXPECT_EQ(fs::status(data / "notes.txt").permissions() & fs::perms::mask, fs::perms(0644));
    fs::remove(data / "notes.txt");
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        const fs::perms mode = e.symlink_status().permissions() & fs::perms::mask;
        if (e.is_directory()) {
            EXPECT_EQ(mode, fs::perms(0700)) << e.path();
        } else {
            ++files;
            EXPECT_EQ(mode & fs::perms(0077), fs::perms::none) << e.path();
        }
    }
    // The store, the games store, the log, the device id and the lock at least.
    EXPECT_GE(files, 5);
}

}  // namespace
