// The preference store keeps what was saved, whatever happens to the process or the file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <fstream>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SqliteDatabase.h"
#include "tests/testkit/TestKit.h"

namespace {

// PlayerPrefs is static, so the tests share one store object and reach the file on disk by closing
// or reopening it. Lock tests hold the file through a second connection.
class PlayerPrefsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Tests that hold the store locked sit out this wait before a commit gives up, so it is
        // kept at a tenth of a second.
        PlayerPrefs::SetLockWait(std::chrono::milliseconds(100));
    }
    void TearDown() override {
        // The wait is static and outlives the fixture, so later tests would inherit the short one.
        PlayerPrefs::SetLockWait(std::chrono::milliseconds(10000));
        EngineTest::TearDown();
    }
    std::filesystem::path File() const { return DataDir() / "prefs.sqlite"; }

    // Another program's connection to the store, as the sqlite3 shell would hold it.
    struct OtherProgram {
        // With a zero wait, a clash over the lock shows at once as a failed Run instead of
        // stalling the test.
        explicit OtherProgram(const std::filesystem::path& file) {
            db.Open(file, std::chrono::milliseconds(0));
        }
        bool Run(const char* sql) { return db.Exec(sql); }
        SqliteDatabase db;
    };

    int SetAsideCopies() const {
        int copies = 0;
        for (auto& e : std::filesystem::directory_iterator(DataDir())) {
            // The bool adds 1 for a matching name and 0 otherwise.
            copies += e.path().filename().string().starts_with("prefs.sqlite.damaged-");
        }
        return copies;
    }
};

TEST_F(PlayerPrefsTest, KeepsTypedValuesAcrossReopen) {
    PlayerPrefs::SetInt("Gold", 120);
    PlayerPrefs::SetFloat("Volume", 0.25f);
    PlayerPrefs::SetString("LevelStar", "3,2,1");
    PlayerPrefs::SetInt("Gone", 1);
    PlayerPrefs::DeleteKey("Gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Reopening makes the checks below depend on what the file holds.
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 120);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("LevelStar"), "3,2,1");
    EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
    // A value asked for as another kind reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelStar", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Missing", "none"), "none");
    // Deleting everything reaches the disk like any other change.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    ASSERT_TRUE(PlayerPrefs::Flush());
    PlayerPrefs::Open(File());
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelStar"));
}

TEST_F(PlayerPrefsTest, KilledProcessLosesOnlyUnsavedChanges) {
    PlayerPrefs::SetInt("Life", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The child gets a copy of the parent's memory, so its two changes can reach the parent only
    // through the file. _exit skips exit handlers and static destructors, which might otherwise
    // save on the way out.
    pid_t child = fork();
    if (child == 0) {
        PlayerPrefs::SetInt("Life", 4);
        PlayerPrefs::SetInt("Gold", 9);
        _exit(0);  // no save, like a crash
    }
    int status = 0;
    waitpid(child, &status, 0);
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Life"), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
}

// Each save gives all 40 keys the same generation number and a text derived from it, so a
// half-applied save shows up as two values that disagree.
TEST_F(PlayerPrefsTest, KillDuringSavesLeavesOldOrNewValuesNeverAMix) {
    constexpr int kKeys = 40;
    for (int round = 0; round < 6; ++round) {
        // An SQLite connection must not be carried across a fork.
        PlayerPrefs::Close();  // the child opens its own connection
        pid_t child = fork();
        if (child == 0) {
            PlayerPrefs::Open(File());
            for (int generation = 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k) {
                    PlayerPrefs::SetInt("key" + std::to_string(k), generation);
                }
                // The letter follows from the generation: 1 gives 'b', 26 gives 'a', 27 gives 'b'
                // again. The parent rebuilds the same text from the number it reads.
                PlayerPrefs::SetString("text",
                                       std::string(2000, static_cast<char>('a' + generation % 26)));
                PlayerPrefs::Save();
            }
        }
        // The delay grows from 20 ms in round 0 to 95 ms in round 5, so the kills land at
        // different points of the child's saving.
        usleep(20000 + round * 15000);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end ensures its file locks are gone before the parent opens the
        // store.
        waitpid(child, &status, 0);

        PlayerPrefs::Open(File());
        // -1 means no save has landed yet; then every other key must be missing too, and there is
        // no text to compare.
        const int first = PlayerPrefs::GetInt("key0", -1);
        for (int k = 1; k < kKeys; ++k) {
            ASSERT_EQ(PlayerPrefs::GetInt("key" + std::to_string(k), -1), first)
                << "round " << round << ": key" << k << " is from another save";
        }
        if (first > 0) {
            EXPECT_EQ(PlayerPrefs::GetString("text"),
                      std::string(2000, static_cast<char>('a' + first % 26)));
        }
    }
    EXPECT_FALSE(log_.Contains("damaged"));
}

TEST_F(PlayerPrefsTest, DamagedStoreIsSetAsideAndDefaultsUsed) {
    PlayerPrefs::Close();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Open reads it. They lack the header an SQLite file starts with.
    std::ofstream(File(), std::ios::binary) << std::string(4096, '\x5a');
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", 7), 7);
    EXPECT_TRUE(log_.Contains("damaged", LogType::Error));
    bool setAside = false;
    for (auto& e : std::filesystem::directory_iterator(DataDir())) {
        setAside |= e.path().filename().string().starts_with("prefs.sqlite.damaged-");
    }
    EXPECT_TRUE(setAside);
    PlayerPrefs::SetInt("Gold", 3);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 3);
}

// The three stores are damaged in quick succession, so a set-aside name that repeated would
// overwrite an earlier copy and leave fewer than 3.
TEST_F(PlayerPrefsTest, EachDamagedStoreKeepsItsOwnSetAsideCopy) {
    for (int i = 0; i < 3; ++i) {
        PlayerPrefs::Close();
        std::ofstream(File(), std::ios::binary) << std::string(4096, static_cast<char>('a' + i));
        PlayerPrefs::Open(File());
    }
    EXPECT_EQ(SetAsideCopies(), 3);
}

TEST_F(PlayerPrefsTest, ALockedStoreIsLeftAloneNeverReset) {
    PlayerPrefs::SetInt("Gold", 480);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    {
        OtherProgram other(File());
        ASSERT_TRUE(other.Run("BEGIN EXCLUSIVE"));
        PlayerPrefs::Open(File());
        EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), -1);  // unreadable for now, not reset
        PlayerPrefs::SetInt("Gold", 5);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log_.Contains("locked", LogType::Error));
        EXPECT_FALSE(log_.Contains("damaged"));
        other.Run("ROLLBACK");
    }
    EXPECT_EQ(SetAsideCopies(), 0);
    PlayerPrefs::Open(File());
    // Still 480: neither the failed open nor the refused save of 5 changed the file.
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 480);
}

TEST_F(PlayerPrefsTest, AFailedSaveKeepsItsChangesForTheNextSaveThatCanWrite) {
    PlayerPrefs::SetInt("Gold", 10);
    ASSERT_TRUE(PlayerPrefs::Flush());
    {
        OtherProgram other(File());
        ASSERT_TRUE(other.Run("BEGIN EXCLUSIVE"));
        PlayerPrefs::SetInt("Gold", 20);
        PlayerPrefs::SetInt("Life", 3);
        // The result is not checked here, because a save can return before its commit has met the
        // lock. Flush below waits for the outcome.
        PlayerPrefs::Save();
        // Asked for while the first commit waits for the lock: the newer value must win when
        // the failed one comes back.
        PlayerPrefs::SetInt("Gold", 30);
        PlayerPrefs::Save();
        EXPECT_FALSE(PlayerPrefs::Flush());
        EXPECT_FALSE(PlayerPrefs::SavesKept());
        EXPECT_NE(PlayerPrefs::LastError(), "");
        EXPECT_FALSE(PlayerPrefs::Save()) << "a failing store says so";
        other.Run("ROLLBACK");
    }
    EXPECT_EQ(log_.Count(LogType::Error), 1) << "one line per kind of trouble";
    // Nothing is set again after the lock is gone, so this flush can only write what the failed
    // commits left behind.
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_TRUE(PlayerPrefs::SavesKept());
    EXPECT_EQ(PlayerPrefs::LastError(), "");
    EXPECT_TRUE(log_.Contains("the pending changes are saved", LogType::Log));
    PlayerPrefs::Open(File());
    // Putting the failed batch (Gold 20, Life 3) back over newer changes would give 20 here;
    // dropping it would lose Life.
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 30);
    EXPECT_EQ(PlayerPrefs::GetInt("Life"), 3);
}

TEST_F(PlayerPrefsTest, ASaveReturnsBeforeItsCommitAndClosingWaitsForIt) {
    PlayerPrefs::SetInt("Gold", 1);
    ASSERT_TRUE(PlayerPrefs::Flush());
    {
        // A disk held up as long as another program holds the store: the game goes on.
        OtherProgram other(File());
        ASSERT_TRUE(other.Run("BEGIN EXCLUSIVE"));
        // The loop and the rollback must fit within the 100 ms lock wait, or a commit could give
        // up and log an error, which the count of 0 below forbids.
        for (int gold = 2; gold <= 10; ++gold) {
            PlayerPrefs::SetInt("Gold", gold);
            EXPECT_TRUE(PlayerPrefs::Save());
            EXPECT_EQ(PlayerPrefs::GetInt("Gold"), gold);
        }
        EXPECT_FALSE(PlayerPrefs::SavesKept());
        other.Run("ROLLBACK");
    }
    PlayerPrefs::Close();
    EXPECT_EQ(log_.Count(LogType::Error), 0);
    // A separate connection reads the file itself, so the 10 cannot come from values PlayerPrefs
    // holds in memory.
    SqliteDatabase db;
    ASSERT_TRUE(db.Open(File(), std::chrono::milliseconds(0)));
    SqliteStatement gold(db, "SELECT ival FROM prefs WHERE key = 'Gold'");
    ASSERT_TRUE(gold.Next());
    EXPECT_EQ(gold.Int(0), 10);
}

TEST_F(PlayerPrefsTest, AFlushThatRunsOutOfTimeSaysSoAndTheCommitGoesOn) {
    {
        OtherProgram other(File());
        ASSERT_TRUE(other.Run("BEGIN EXCLUSIVE"));
        PlayerPrefs::SetInt("Gold", 7);
        // 50 ms is shorter than the 100 ms lock wait, so the flush gives up while the commit is
        // still waiting and has not yet failed.
        EXPECT_FALSE(PlayerPrefs::Flush(std::chrono::milliseconds(50)));
        EXPECT_TRUE(log_.Contains("still being written", LogType::Error));
        EXPECT_NE(PlayerPrefs::LastError().find("still being written"), std::string::npos);
        other.Run("ROLLBACK");
    }
    EXPECT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(PlayerPrefs::LastError(), "");
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 7);
}

// The second case leaves the version number alone and adds a required column without a default, so
// only the table's shape tells it apart. It inserts Gold again because dropping the table removed
// the saved row.
TEST_F(PlayerPrefsTest, AStoreOfANewerLayoutIsRefusedNotReset) {
    struct Case {
        const char* name;
        const char* sql;
    } cases[] = {
        {"newer version", "PRAGMA user_version = 7"},
        {"added NOT NULL column",
         "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
         " ival INTEGER, fval REAL, sval TEXT, owner TEXT NOT NULL);"
         " INSERT INTO prefs VALUES('Gold', 0, 900, NULL, NULL, 'me')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::SetInt("Gold", 900);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        ASSERT_TRUE(OtherProgram(File()).Run(c.sql));
        // Otherwise the first case's message would satisfy the check in the second.
        log_.Clear();
        PlayerPrefs::Open(File());
        EXPECT_TRUE(log_.Contains("layout this version does not know", LogType::Error));
        PlayerPrefs::SetInt("Gold", 1);
        EXPECT_FALSE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        EXPECT_EQ(SetAsideCopies(), 0);
        SqliteDatabase db;
        ASSERT_TRUE(db.Open(File(), std::chrono::milliseconds(0)));
        SqliteStatement gold(db, "SELECT ival FROM prefs WHERE key = 'Gold'");
        ASSERT_TRUE(gold.Next());
        EXPECT_EQ(gold.Int(0), 900);
        // The next case needs a fresh store in the known layout, since this one would refuse its
        // first save.
        std::filesystem::remove(File());
        PlayerPrefs::Open(File());
    }
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql) {
    // Pasted into a statement, this key would close the quoted text and drop the table. The
    // apostrophe in the value tests the same for values.
    const std::string key = "x'); DROP TABLE prefs; --";
    PlayerPrefs::SetString(key, "it's fine");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Open(File());
    EXPECT_EQ(PlayerPrefs::GetString(key), "it's fine");
}

}  // namespace
