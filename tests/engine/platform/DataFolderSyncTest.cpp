// A save counts as kept only once the data folder is durable: at once on the desktop, after the
// host's write-back where the folder lives in memory (the web page).
#include "engine/platform/DataFolderSync.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/testkit/TestKit.h"

namespace {

// A host that writes back only when the test says so, remembering what each start carried.
class DataFolderSyncTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataFolderSync::Install(
            [this](const std::vector<std::string>& changed) { starts_.push_back(changed); });
    }
    void TearDown() override {
        DataFolderSync::Install({});
        EngineTest::TearDown();
    }
    std::vector<std::vector<std::string>> starts_;
};

TEST(DataFolderSyncWithoutHost, KeepsEveryRequestAtOnce) {
    const uint64_t request = DataFolderSync::Request("prefs.sqlite");
    EXPECT_EQ(DataFolderSync::Kept(), request);
    EXPECT_FALSE(DataFolderSync::Pending());
}

TEST_F(DataFolderSyncTest, ASaveIsKeptOnlyWhenTheWriteBackHasCompleted) {
    PlayerPrefs::SetInt("Gold", 120);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_EQ(starts_[0], std::vector<std::string>{PlayerPrefs::FilePath().string()});
    EXPECT_FALSE(PlayerPrefs::SavesKept());
    DataFolderSync::Completed(true, {});
    EXPECT_TRUE(PlayerPrefs::SavesKept());
    // A save with nothing new asks for nothing.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(starts_.size(), 1u);
}

TEST_F(DataFolderSyncTest, RequestsDuringAWriteBackGoOutTogetherWithTheNextOne) {
    const uint64_t first = DataFolderSync::Request("a");
    DataFolderSync::Request("b");
    const uint64_t last = DataFolderSync::Request("c");
    ASSERT_EQ(starts_.size(), 1u);
    DataFolderSync::Completed(true, {});
    EXPECT_EQ(DataFolderSync::Kept(), first);
    ASSERT_EQ(starts_.size(), 2u);
    EXPECT_EQ(starts_[1], (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(DataFolderSync::Pending());
    DataFolderSync::Completed(true, {});
    EXPECT_EQ(DataFolderSync::Kept(), last);
    EXPECT_FALSE(DataFolderSync::Pending());
}

TEST_F(DataFolderSyncTest, AFailedWriteBackKeepsNothingAndCarriesItsFilesToTheNext) {
    DataFolderSync::Request("prefs.sqlite");
    DataFolderSync::Completed(false, "QuotaExceededError");
    EXPECT_TRUE(DataFolderSync::Pending());
    EXPECT_TRUE(log_.Contains("QuotaExceededError", LogType::Error));
    // Not retried on its own; the next request carries the file again, and a lasting fault is
    // said once.
    ASSERT_EQ(starts_.size(), 1u);
    const uint64_t next = DataFolderSync::Request();
    ASSERT_EQ(starts_.size(), 2u);
    EXPECT_EQ(starts_[1], std::vector<std::string>{"prefs.sqlite"});
    DataFolderSync::Completed(false, "QuotaExceededError");
    EXPECT_EQ(log_.Count(LogType::Error), 1);
    DataFolderSync::Request();
    DataFolderSync::Completed(true, {});
    EXPECT_GE(DataFolderSync::Kept(), next);
    EXPECT_FALSE(DataFolderSync::Pending());
}

}  // namespace
