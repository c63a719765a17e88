// The games store keeps every copy it sets aside and leaves a store another program holds alone.
// Its changes read back at once and reach the file on the writer's thread, in the order made.
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "engine/platform/DataFolderSync.h"
#include "engine/platform/SqliteDatabase.h"
#include "services/games/GamesStore.h"
#include "tests/testkit/TestKit.h"

namespace {

// Runs a GamesStore on a real SQLite file in the test's own data folder, against files that are
// locked or damaged, with kept reports and with saves that lag behind. Tests compare two views:
// what the store answers at once through ScoreOf, Kept and KeptCount, and what InFile reads from
// disk. The two can differ while saves are pending, so tests call Flush before InFile, except
// where a folder write-back hook is installed. Stores, rival connections and checks share the one
// path File() gives.
class GamesStoreTest : public EngineTest {
protected:
    std::filesystem::path File() const { return DataDir() / "games.sqlite"; }
    // Each match adds 1 through the bool. The prefix runs up to the dash after "damaged", so the
    // store itself and SQLite's side files are not counted.
    int SetAsideCopies() const {
        int copies = 0;
        for (auto& e : std::filesystem::directory_iterator(DataDir()))
            copies += e.path().filename().string().starts_with("games.sqlite.damaged-");
        return copies;
    }
    // What the file itself holds, read by a connection of its own: one number of a query.
    std::optional<int64_t> InFile(const char* sql) const {
        SqliteDatabase file;
        // The five seconds let a short lock of the writer pass. A failed open and a query without
        // rows both give nullopt, which equals no expected number, so neither can pass for a 0.
        if (!file.Open(File(), std::chrono::seconds(5))) return std::nullopt;
        SqliteStatement s(file, sql);
        if (!s.Next()) return std::nullopt;
        return s.Int(0);
    }
    static constexpr const char* kBoard = "CgkIu9Sn2bUTEAIQAQ";
};

TEST_F(GamesStoreTest, ALockedStoreIsLeftAloneWithItsScores) {
    {
        // The block ends this store before the rival takes its lock, so 77 has to be in the file
        // by then: the last store reads it back from there.
        GamesStore store;
        ASSERT_TRUE(store.Open(File()));
        ASSERT_TRUE(store.Report("CgkIu9Sn2bUTEAIQAQ", "me", 77, 1));
    }
    SqliteDatabase other;
    // With no wait, BEGIN EXCLUSIVE fails at once if the first store still holds the file, instead
    // of hiding it.
    ASSERT_TRUE(other.Open(File(), std::chrono::milliseconds(0)));
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    {
        GamesStore store;
        // Set before Open, which is the call that waits; a short wait keeps the expected failure
        // quick.
        store.lockWait = std::chrono::milliseconds(100);
        EXPECT_FALSE(store.Open(File()));
        EXPECT_TRUE(log_.Contains("locked", LogType::Error));
    }
    other.Exec("ROLLBACK");
    // A locked file must not be taken for a damaged one, so nothing was moved away.
    EXPECT_EQ(SetAsideCopies(), 0);
    GamesStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.ScoreOf("CgkIu9Sn2bUTEAIQAQ", "me"));
    EXPECT_EQ(store.ScoreOf("CgkIu9Sn2bUTEAIQAQ", "me")->value, 77);
}

TEST_F(GamesStoreTest, EveryDamagedStoreKeepsItsOwnSetAsideCopy) {
    for (int i = 0; i < 3; ++i) {
        // The stream truncates, so each round replaces the good store the last round left with
        // 2048 equal bytes. It is a temporary and closes at the end of the statement, before Open
        // reads the file.
        std::ofstream(File(), std::ios::binary) << std::string(2048, static_cast<char>('a' + i));
        GamesStore store;
        EXPECT_TRUE(store.Open(File()));
    }
    // The rounds follow each other quickly; if two copies got the same name, fewer than 3 would be
    // left.
    EXPECT_EQ(SetAsideCopies(), 3);
}

TEST_F(GamesStoreTest, KeptReportsAreSentWithTheTimeTheyWereMadeAndOnlyTheBestOfEach) {
    const std::string board = "CgkIu9Sn2bUTEAIQAQ";
    GamesStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.Keep(board, "me", 12, 100));
    ASSERT_TRUE(store.Keep(board, "me", 15, 200));
    ASSERT_TRUE(store.Keep(board, "me", 13, 300));
    ASSERT_TRUE(store.Keep("no.such.board", "me", 99, 400));
    // Three reports on one board count once, and the unknown board's report is the second.
    EXPECT_EQ(store.KeptCount(), 2);
    // Keeping a report does not yet set a score; only sending does.
    EXPECT_FALSE(store.ScoreOf(board, "me"));

    // The unknown board's report is not counted as sent, but it is dropped with a warning, so it
    // is not tried again and the kept count reaches 0.
    EXPECT_EQ(store.SendKept(), 1);
    EXPECT_TRUE(log_.Contains("no such board", LogType::Warning));
    EXPECT_EQ(store.KeptCount(), 0);
    ASSERT_TRUE(store.ScoreOf(board, "me"));
    EXPECT_EQ(store.ScoreOf(board, "me")->value, 15);
    // The date goes with the best value: 15 was made at 200, while the later 13 at 300 changes
    // neither.
    EXPECT_EQ(store.ScoreOf(board, "me")->date, 200);
    EXPECT_EQ(store.SendKept(), 0);
}

TEST_F(GamesStoreTest, ReportsKeptForANetworkServiceWaitForItAndAreForgottenOnlyUpToWhatItTook) {
    const std::string board = "CgkIu9Sn2bUTEAIQAQ";
    const std::string owner = "@http://127.0.0.1:8380";
    GamesStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.Keep(board, owner, 12, 100));
    // The stand-in does not send them to its own boards.
    EXPECT_EQ(store.KeptCount(), 0);
    EXPECT_EQ(store.SendKept(), 0);
    EXPECT_FALSE(store.ScoreOf(board, owner));
    // A better one kept while 12 was on its way stays when 12 is taken.
    ASSERT_TRUE(store.Keep(board, owner, 20, 200));
    // Forgetting up to 12 leaves the 20 in place; forgetting up to 20 removes it.
    ASSERT_TRUE(store.ForgetKept(board, owner, 12));
    ASSERT_EQ(store.Kept(owner).size(), 1u);
    EXPECT_EQ(store.Kept(owner)[0].value, 20);
    ASSERT_TRUE(store.ForgetKept(board, owner, 20));
    EXPECT_TRUE(store.Kept(owner).empty());

    ASSERT_TRUE(store.SetMeta("rankd token", "abc"));
    ASSERT_TRUE(store.SetMeta("rankd token", "def"));
    EXPECT_EQ(store.Meta("rankd token"), "def");
    EXPECT_EQ(store.Meta("unset"), "");
}

TEST_F(GamesStoreTest, ChangesReadBackAtOnceAndAreInTheFileOnceFlushed) {
    GamesStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.LocalPlayer("Ada"));
    ASSERT_TRUE(store.Report(kBoard, "me", 40, 1));
    ASSERT_TRUE(store.Report(kBoard, "me", 30, 2));  // lower: the best stays
    EXPECT_EQ(store.ScoreOf(kBoard, "me")->value, 40);
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.SavesKept());
    // The row is filed under 'level' although the report named kBoard, so queries on the file need
    // the stored name.
    EXPECT_EQ(InFile("SELECT value FROM scores WHERE board = 'level' AND player = 'me'"), 40);
    // Still 1, not 2: the lower report leaves the time alone as well as the value.
    EXPECT_EQ(InFile("SELECT updated FROM scores WHERE board = 'level' AND player = 'me'"), 1);
    EXPECT_EQ(InFile("SELECT COUNT(*) FROM players WHERE local = 1 AND name = 'Ada'"), 1);
}

TEST_F(GamesStoreTest, ChangesMadeWhileTheFileIsLockedWaitInTheirOrderUntilItIsFree) {
    GamesStore store;
    store.lockWait = std::chrono::milliseconds(300);
    ASSERT_TRUE(store.Open(File()));
    SqliteDatabase other;
    ASSERT_TRUE(other.Open(File(), std::chrono::milliseconds(0)));
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));

    // Kept, then sent and forgotten while the keeping waits for the lock: made again in another
    // order, the file would keep the report.
    ASSERT_TRUE(store.Keep(kBoard, "me", 12, 100));
    // 50 ms is well inside the 300 ms lockWait, so the keeping is still waiting when SendKept adds
    // its changes behind it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer is at the lock
    EXPECT_EQ(store.SendKept(), 1);
    EXPECT_EQ(store.KeptCount(), 0);
    EXPECT_EQ(store.ScoreOf(kBoard, "me")->value, 12);
    // Flush gives up with false, but the changes stay pending: the next Flush, after the rollback,
    // saves them.
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.SavesKept());
    EXPECT_TRUE(log_.Contains("saving failed", LogType::Error));

    other.Exec("ROLLBACK");
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.SavesKept());
    EXPECT_TRUE(log_.Contains("pending scores are saved"));
    EXPECT_EQ(InFile("SELECT value FROM scores WHERE board = 'level' AND player = 'me'"), 12);
    // Removing before keeping would leave one row here.
    EXPECT_EQ(InFile("SELECT COUNT(*) FROM kept_reports"), 0);
}

TEST_F(GamesStoreTest, WhereTheHostWritesTheFolderBackAReportIsCommittedAtOnceAndNamed) {
    std::vector<std::vector<std::string>> writeBacks;
    // The destructor takes the hook out even when an ASSERT returns early. Declared after
    // writeBacks, it runs before that vector goes, so the hook's reference to it stays valid.
    struct HostLeaves {
        ~HostLeaves() { DataFolderSync::Install({}); }
    } hostLeaves;
    DataFolderSync::Install(
        [&](const std::vector<std::string>& changed) { writeBacks.push_back(changed); });
    GamesStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.Report(kBoard, "me", 9, 1));
    // No Flush comes first: with a hook installed, Report itself commits.
    EXPECT_EQ(InFile("SELECT value FROM scores WHERE board = 'level' AND player = 'me'"), 9);
    ASSERT_EQ(writeBacks.size(), 1u);
    EXPECT_EQ(writeBacks[0], std::vector<std::string>{File().string()});
    // The row is in the file, yet it does not count as kept until the host reports its write-back
    // completed.
    EXPECT_FALSE(store.SavesKept());
    DataFolderSync::Completed(true, {});
    EXPECT_TRUE(store.SavesKept());
}

}  // namespace
