// The data folder at its worst: read-only, full, a file where the folder should be, a store
// another program holds locked, a store from a newer version. Each run says what went wrong,
// exits with a failure, reports no win it did not keep, and leaves what was saved as it was.
#include <sys/resource.h>

#include "engine/platform/SqliteDatabase.h"
#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace roosttest;

// Bind and tmpfs mounts need root and a private mount namespace; without them the faults are
// brought about by other means (permissions, a file size limit).
bool CanMount() {
    static const bool can = geteuid() == 0 && std::system("unshare -m true >/dev/null 2>&1") == 0;
    return can;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Joined(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& a : argv)
        line += Quote(a) + " ";
    return line;
}

struct Fault {
    const char* name;
    const char* says;  // in the message on standard error
};
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class DataFolderFaultTest : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        data_ = dir_.Path() / "data";
        // Progress worth keeping: level 1 won, so level 2 is open.
        ProcessResult r = RunProcess(Autoplay(1, data_), dir_.Path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        before_ = ReadPrefs(Store());
        ASSERT_EQ(before_.Int("HighestLevel"), 2);
    }
    std::filesystem::path Store() const { return data_ / "prefs.sqlite"; }
    // Level 2 through a shell that first sets up the fault.
    ProcessResult RunLevel2Under(const std::string& setup) {
        const std::string script =
            setup + "\n" + Joined(Autoplay(2, data_)) + "\nrc=$?\n" + "exit $rc\n";
        return RunProcess({"/bin/sh", "-c", script}, dir_.Path());
    }

    TempDir dir_;
    std::filesystem::path data_;
    StoredPrefs before_;
};

TEST_P(DataFolderFaultTest, SaysWhyExitsWithAFailureAndKeepsWhatWasSaved) {
    const std::string fault = GetParam().name;
    ProcessResult r;
    std::filesystem::path inspect = Store();
    if (fault == "read-only") {
        if (CanMount()) {
            r = RunProcess({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                            "mount --bind " + Quote(data_) + " " + Quote(data_) +
                                " && mount -o remount,ro,bind " + Quote(data_) + " " +
                                Quote(data_) + " && exec " + Joined(Autoplay(2, data_))},
                           dir_.Path());
        } else {
            std::filesystem::permissions(
                data_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            r = RunProcess(Autoplay(2, data_), dir_.Path());
            std::filesystem::permissions(data_, std::filesystem::perms::owner_all);
        }
    } else if (fault == "full") {
        if (CanMount()) {
            // The store on a tiny disk with every free block taken; copied back out for reading.
            const auto disk = dir_.Path() / "disk";
            std::filesystem::create_directory(disk);
            inspect = dir_.Path() / "after.sqlite";
            const std::string script =
                "mount -t tmpfs -o size=64k tmpfs " + Quote(disk) + " || exit 90\n" + "cp -a " +
                Quote(data_) + "/. " + Quote(disk) + "/\n" + "dd if=/dev/zero of=" + Quote(disk) +
                "/fill bs=1k 2>/dev/null\n" + Joined(Autoplay(2, disk)) + "\nrc=$?\ncp " +
                Quote(disk) + "/prefs.sqlite " + Quote(inspect) + "\nexit $rc\n";
            r = RunProcess({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script}, dir_.Path());
        } else {
            // No file may grow: the same failure a full disk gives SQLite.
            r = RunLevel2Under("ulimit -f 0");
        }
    } else if (fault == "a file instead of a folder") {
        const auto file = dir_.Path() / "not-a-folder";
        std::ofstream(file) << "keep me";
        r = RunProcess(Autoplay(2, file), dir_.Path());
        EXPECT_EQ(ReadAll(file), "keep me");
    } else if (fault == "locked") {
        SqliteDatabase other;
        ASSERT_TRUE(other.Open(Store(), std::chrono::milliseconds(0)));
        ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
        r = RunProcess(Autoplay(2, data_), dir_.Path());
        other.Exec("ROLLBACK");
    } else if (fault == "future schema") {
        SqliteDatabase other;
        ASSERT_TRUE(other.Open(Store(), std::chrono::milliseconds(0)));
        ASSERT_TRUE(other.SetUserVersion(9));
        other.Close();
        r = RunProcess(Autoplay(2, data_), dir_.Path());
    }

    EXPECT_NE(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("won"), std::string::npos) << "a win was reported that was not kept";
    EXPECT_NE(r.err.find("could not be stored"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    const StoredPrefs after = ReadPrefs(inspect);
    EXPECT_TRUE(after.healthy);
    EXPECT_EQ(after.ints, before_.ints) << "the saved progress changed";
    EXPECT_EQ(after.texts, before_.texts);
    for (const auto& e : std::filesystem::directory_iterator(data_))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

// A folder that is read-only when the game starts and writable again while it runs (a disk
// remounted, a permission fixed): the progress the run keeps in memory reaches the disk while it
// plays on, through a store that was opened read-only.
TEST_F(DataFolderFaultTest, AFolderWritableAgainGetsTheProgressKeptInMemory) {
    if (!CanMount()) GTEST_SKIP() << "needs root and a mount namespace";
    const std::string game = Joined({ROOST_BINARY, "--headless", "--level", "2", "--frames",
                                     "1000000000", "--data-dir", data_.string()});
    const std::string err = Quote((dir_.Path() / "game.err").string());
    const std::string script = "mount --bind " + Quote(data_) + " " + Quote(data_) +
                               " && mount -o remount,ro,bind " + Quote(data_) + " " + Quote(data_) +
                               " || exit 90\n" + game + " 2>" + err +
                               " &\npid=$!\ntrap 'kill -TERM $pid; wait $pid; exit' TERM\n"
                               // A save refused; then the folder can be written again.
                               "while ! grep -q 'saving failed' " +
                               err +
                               "; do sleep 0.05; done\n"
                               "mount -o remount,rw,bind " +
                               Quote(data_) + " " + Quote(data_) + "\n" + "wait $pid\n";
    Spawned run({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script}, dir_.Path());
    // The life the level took, kept in memory, is on disk once the store writes again.
    bool kept = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         !kept && std::chrono::steady_clock::now() < until && run.Running();) {
        kept = ReadPrefs(Store()).Int("Life") == before_.Int("Life").value_or(5) - 1;
        if (!kept) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.Stop(SIGTERM);
    const std::string said = ReadAll(dir_.Path() / "game.err");
    EXPECT_NE(said.find("saving failed"), std::string::npos) << said;
    EXPECT_TRUE(kept) << said;
    const StoredPrefs after = ReadPrefs(Store());
    EXPECT_TRUE(after.healthy);
    EXPECT_EQ(after.Text("LevelStar"), before_.Text("LevelStar"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DataFolderFaultTest,
    ::testing::Values(Fault{"read-only", "readonly"}, Fault{"full", "prefs.sqlite"},
                      Fault{"a file instead of a folder", "cannot be opened"},
                      Fault{"locked", "locked by another program"},
                      Fault{"future schema", "layout this version does not know"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
