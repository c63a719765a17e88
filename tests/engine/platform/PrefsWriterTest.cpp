// The writer commits off the caller's thread: saves asked for while it writes go out together,
// newest value first, and a failed commit's changes wait for the next one without being lost.
#include "engine/platform/PrefsWriter.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

using namespace std::chrono;

// A disk the test holds up: each commit waits until the test lets it through, and fails while
// the test says the disk is full.
class HeldDisk {
public:
    std::string Commit(const PrefChanges& changes) {
        std::unique_lock lock(mutex_);
        batches_.push_back(changes);
        changed_.notify_all();
        changed_.wait(lock, [&] { return let_ > 0; });
        --let_;
        return full_ ? "disk full" : "";
    }
    // Waits until `n` commits have begun.
    void AwaitCommits(size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return batches_.size() >= n; });
    }
    void Let(int commits, bool full = false) {
        std::lock_guard lock(mutex_);
        let_ += commits;
        full_ = full;
        changed_.notify_all();
    }
    std::vector<PrefChanges> Batches() {
        std::lock_guard lock(mutex_);
        return batches_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PrefChanges> batches_;
    int let_ = 0;
    bool full_ = false;
};

PrefChanges Changes(std::initializer_list<std::pair<const char*, int>> values) {
    PrefChanges changes;
    for (auto [key, value] : values)
        changes[key] = PrefValue(value);
    return changes;
}

class PrefsWriterTest : public ::testing::Test {
protected:
    // A test that stops half-way must not leave the writer waiting for the disk.
    void TearDown() override { disk_.Let(100); }
    HeldDisk disk_;
    PrefsWriter writer_{[this](const PrefChanges& c) { return disk_.Commit(c); }, {}};
    bool Idle() { return writer_.WaitIdle(steady_clock::now() + seconds(30)); }
};

TEST_F(PrefsWriterTest, SavesAskedForDuringACommitGoOutTogetherWithTheNewestValues) {
    ASSERT_TRUE(writer_.Ask(Changes({{"Gold", 1}}), false));
    disk_.AwaitCommits(1);
    EXPECT_FALSE(writer_.Look().kept);
    writer_.Ask(Changes({{"Gold", 2}, {"Life", 4}}), false);
    writer_.Ask(Changes({{"Gold", 3}}), false);
    PrefChanges deleted;
    deleted["Star"] = std::nullopt;
    writer_.Ask(deleted, false);
    disk_.Let(2);
    ASSERT_TRUE(Idle());
    const std::vector<PrefChanges> batches = disk_.Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], Changes({{"Gold", 1}}));
    PrefChanges second = Changes({{"Gold", 3}, {"Life", 4}});
    second["Star"] = std::nullopt;
    EXPECT_EQ(batches[1], second);
    EXPECT_TRUE(writer_.Look().kept);
    // Nothing new: nothing is written again.
    EXPECT_FALSE(writer_.Ask({}, false));
    EXPECT_EQ(disk_.Batches().size(), 2u);
}

TEST_F(PrefsWriterTest, AFailedCommitWaitsUnderNewerValuesForTheNextAsk) {
    writer_.Ask(Changes({{"Gold", 1}, {"Life", 5}}), false);
    disk_.AwaitCommits(1);
    writer_.Ask(Changes({{"Gold", 2}}), false);  // asked while the failing one runs
    disk_.Let(2, true);
    ASSERT_TRUE(Idle());
    std::vector<PrefChanges> batches = disk_.Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], Changes({{"Gold", 2}, {"Life", 5}}));
    EXPECT_FALSE(writer_.Look().kept);
    EXPECT_EQ(writer_.Look().error, "disk full");
    // A failing disk is not tried again on its own; the next save carries everything.
    EXPECT_EQ(disk_.Batches().size(), 2u);
    disk_.Let(1);
    EXPECT_TRUE(writer_.Ask({}, false));
    ASSERT_TRUE(Idle());
    batches = disk_.Batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[2], Changes({{"Gold", 2}, {"Life", 5}}));
    EXPECT_TRUE(writer_.Look().kept);
    EXPECT_EQ(writer_.Look().error, "");
}

TEST_F(PrefsWriterTest, ACommitInPlaceWaitsForTheWriterAndKeepsTheOrder) {
    writer_.Ask(Changes({{"Gold", 1}}), false);
    disk_.AwaitCommits(1);
    disk_.Let(2);
    writer_.Ask(Changes({{"Gold", 2}}), true);
    // Committed by the time the in-place ask returns, after the writer's.
    EXPECT_TRUE(writer_.Look().kept);
    const std::vector<PrefChanges> batches = disk_.Batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], Changes({{"Gold", 2}}));
}

TEST_F(PrefsWriterTest, ADrainAsksAgainForWhatAFailedCommitUnderWayLeftWaiting) {
    writer_.Ask(Changes({{"Gold", 1}}), false);
    disk_.AwaitCommits(1);
    // Nothing new is pending when the store closes, but the commit under way is about to fail.
    auto drained = std::async(std::launch::async, [&] {
        return writer_.Drain(std::nullopt, [&] { writer_.Ask({}, false); });
    });
    disk_.Let(1, true);
    disk_.AwaitCommits(2);
    disk_.Let(1);
    EXPECT_TRUE(drained.get());
    EXPECT_EQ(disk_.Batches()[1], Changes({{"Gold", 1}}));
    EXPECT_TRUE(writer_.Look().kept);
}

TEST_F(PrefsWriterTest, AWaitGivesUpAtItsDeadlineAndTheCommitGoesOn) {
    writer_.Ask(Changes({{"Gold", 1}}), false);
    disk_.AwaitCommits(1);
    EXPECT_FALSE(writer_.WaitIdle(steady_clock::now() + milliseconds(20)));
    disk_.Let(1);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(writer_.Look().kept);
}

}  // namespace
