/*
 * Checks that analytics events wait in memory and that a flush writes them to analytics.jsonl in
 * the data folder, one JSON object to a line. The queue is static state, so the fixture resets it
 * before and after each test. A flush empties the queue only when the write succeeds.
 */
#include "services/analytics/Analytics.h"

#include <fstream>

#include "engine/assets/AssetStore.h"
#include "tests/testkit/TestKit.h"

namespace {

class AnalyticsTest : public EngineTest {
protected:
    AnalyticsTest() { Analytics::Reset(); }
    ~AnalyticsTest() override { Analytics::Reset(); }
};

TEST_F(AnalyticsTest, EventsAreBufferedUntilFlushedAsJsonLines) {
    Analytics::SetUserId("device-1");
    Analytics::LevelStart(7);
    Analytics::CutsceneStart("Game");
    ASSERT_EQ(Analytics::Pending().size(), 2u);
    EXPECT_EQ(Analytics::Pending()[0].name, "level_start");
    ASSERT_TRUE(Analytics::FlushEvents());
    EXPECT_TRUE(Analytics::Pending().empty());
    std::string text;
    ASSERT_TRUE(ReadWholeFile(DataDir() / "analytics.jsonl", text));
    EXPECT_NE(text.find(R"("event":"level_start")"), std::string::npos);
    // Parameters are written as strings, hence the quotes around the 7.
    EXPECT_NE(text.find(R"("level_index":"7")"), std::string::npos);
    EXPECT_NE(text.find(R"("user":"device-1")"), std::string::npos);
    // Two events give two newlines, so the last line is terminated too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(AnalyticsTest, UnwritableFileKeepsTheEvents) {
    std::filesystem::create_directory(DataDir() / "analytics.jsonl");  // a folder in the way
    Analytics::LevelFail(3);
    EXPECT_FALSE(Analytics::FlushEvents());
    EXPECT_EQ(Analytics::Pending().size(), 1u);
    EXPECT_TRUE(log_.Contains("analytics.jsonl", LogType::Error));
}

}  // namespace
