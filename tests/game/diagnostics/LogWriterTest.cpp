/*
 * Checks the component that copies the log into a file of its own for each run. Messages sent
 * through Debug are stamped with kind and time, held until the next frame step, then written in
 * order; a pause or the end of the run writes them early. Lines logged before a writer exists are
 * held back by Debug once KeepEarlyLines was called, and go to the first writer or, failing that,
 * to WriteUntakenEarlyLines. The tests log, run a frame or end the run, and read the file back
 * from the Logs folder.
 */
#include "game/diagnostics/LogWriter.h"

#include <gmock/gmock.h>

#include <regex>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "tests/testkit/TestKit.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

class LogWriterTest : public EngineTest {
protected:
    LogWriter* MakeWriter() {
        return GameObject::Create("GameImmortal")->AddComponent<LogWriter>();
    }
    static std::string Read(const fs::path& file) {
        std::string text;
        // A file that cannot be read is reported here, but the test goes on with an empty text.
        EXPECT_TRUE(ReadWholeFile(file, text)) << file;
        return text;
    }
    // The file's lines without their CR LF; each must have ended with one.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        // Each round cuts one line and moves start past its CR LF. For "a\r\nb\r\n" start goes 0,
        // 3, 6 and ends at the size; for "a\r\nb" it stops at 3 of 4, which the check below
        // reports. A lone LF stays inside its line.
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "the text does not end in CR LF";
        return lines;
    }
};

TEST_F(LogWriterTest, MessagesAndWarningsGetTheirKindTheDateTimeAndCrLf) {
    LogWriter* writer = MakeWriter();
    Runner().RunFrames(1);
    Debug::Log("PullToMap {0},{1}", 3, 4);
    Debug::LogWarning("Can not send data to {0},{1}", "127.0.0.1", "boom");
    Debug::LogError("Level {0} does not exist", 0);
    Runner().RunFrames(1);
    const std::string text = Read(writer->FilePath());
    ASSERT_FALSE(text.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
    // No blank between the bracket and the date-time, one blank before the message.
    const std::string dateTime = R"([0-9][^ ]* [0-9][^ ]*( [AP]M)?)";
    // Date and time are matched loosely, as two words starting with a digit and perhaps AM or PM.
    // Kind, blanks and message are matched exactly.
    EXPECT_THAT(Lines(text),
                ElementsAre(MatchesRegex(R"(\[Log\])" + dateTime + " PullToMap 3,4"),
                            MatchesRegex(R"(\[Warning\])" + dateTime +
                                         " Can not send data to 127.0.0.1,boom"),
                            MatchesRegex(R"(\[Error\])" + dateTime + " Level 0 does not exist")));
}

TEST_F(LogWriterTest, LinesOfAFrameAreWrittenTogetherAtTheNextFrameInOrder) {
    LogWriter* writer = MakeWriter();
    Runner().RunFrames(1);
    Debug::Log("first");
    Debug::Log("second");
    // The file already exists at this point but is empty: both lines are still held in memory.
    EXPECT_EQ(Read(writer->FilePath()), "") << "nothing before the frame step";
    Runner().RunFrames(1);
    const auto lines = Lines(Read(writer->FilePath()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" first"));
    EXPECT_TRUE(lines[1].ends_with(" second"));
}

TEST_F(LogWriterTest, TheFileIsNamedByTheFileTimeOfItsStartInTheLogsFolder) {
    // Reading the clock before and after the writer is made gives the bounds its name must lie
    // between.
    const int64_t before = LogWriter::FileTime(LogWriter::Clock::now());
    LogWriter* writer = MakeWriter();
    const int64_t after = LogWriter::FileTime(LogWriter::Clock::now());
    const fs::path file = writer->FilePath();
    EXPECT_EQ(file.parent_path(), DataDir() / "Logs");
    EXPECT_EQ(file.extension(), ".log");
    const int64_t named = std::stoll(file.stem().string());
    EXPECT_GE(named, before);
    EXPECT_LE(named, after);
    // With 18 digits in each name, sorting by name is the same as sorting by time.
    EXPECT_EQ(file.stem().string().size(), 18u);
    // The Unix epoch is 116444736000000000 intervals of 100 ns after 1601-01-01.
    EXPECT_EQ(LogWriter::FileTime(LogWriter::Clock::time_point{}), 116444736000000000LL);
}

TEST_F(LogWriterTest, QuitPauseAndTheEndOfTheWriterFlushTheLinesOfTheFrame) {
    LogWriter* writer = MakeWriter();
    Runner().RunFrames(1);
    // A copy of the path, since the file is read again after the loop has ended.
    const fs::path file = writer->FilePath();
    Debug::Log("before the pause");
    // No frame runs between the message and the reading, so only the pause can have written the
    // line.
    GetEngine().NotifyApplicationPause(true);
    EXPECT_THAT(Read(file), ::testing::HasSubstr("before the pause\r\n"));
    Debug::Log("before the quit");
    runner_.reset();  // the loop ends: the application quits
    EXPECT_THAT(Read(file), ::testing::HasSubstr("before the quit\r\n"));
}

TEST_F(LogWriterTest, TheFolderKeepsTheNewestLogsAndLeavesOtherFilesAlone) {
    const fs::path folder = DataDir() / "Logs";
    fs::create_directories(folder);
    // 25 older logs, and a note of the player's that is no log.
    for (int i = 0; i < 25; ++i)
        std::ofstream(folder / (std::to_string(133000000000000000LL + i) + ".log")) << "old";
    std::ofstream(folder / "notes.txt") << "mine";
    // Making the writer tidies the folder. With its own file there are 26 logs and 20 stay, so the
    // six numbered 0 to 5 go. Together with the note, 21 files are left.
    LogWriter* writer = MakeWriter();
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        kept.push_back(entry.path().filename());
    // A directory is listed in no fixed order. After sorting, digits come before letters, so the
    // oldest log left is in front of notes.txt.
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(kept.size(), 21u);
    EXPECT_EQ(kept.front(), "133000000000000006.log") << "the six oldest are gone";
    EXPECT_NE(std::find(kept.begin(), kept.end(), writer->FilePath().filename()), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), "notes.txt"), kept.end());
}

TEST_F(LogWriterTest, ALogThatCannotBeOpenedCostsNothingButTheFile) {
    // A plain file of that name keeps the folder from being made, and so the log from being
    // opened.
    std::ofstream(DataDir() / "Logs") << "a file where the folder should be";
    LogWriter* writer = MakeWriter();
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_TRUE(log_.Contains("cannot be opened", LogType::Warning));
    Debug::Log("goes nowhere");
    Runner().RunFrames(3);  // nothing breaks, nothing piles up
    // An empty path tells that there is no file, in line with IsOpen.
    EXPECT_TRUE(writer->FilePath().empty());
}

TEST_F(LogWriterTest, LinesLoggedBeforeTheWriterExistedOpenTheFile) {
    // Must come before the first message, which would not be kept otherwise.
    Debug::KeepEarlyLines();
    Debug::Log("GameLunach Initialize ...");
    LogWriter* writer = MakeWriter();
    Debug::Log("after");
    // One frame writes both: the lines taken over first, then the one logged since.
    Runner().RunFrames(1);
    const auto lines = Lines(Read(writer->FilePath()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" GameLunach Initialize ..."));
    EXPECT_TRUE(lines[1].ends_with(" after"));
    EXPECT_TRUE(Debug::TakeEarlyLines().empty()) << "keeping stopped when the writer took them";
}

TEST_F(LogWriterTest, ARunThatEndsBeforeAnyWriterTookItsLinesStillLeavesThem) {
    Debug::KeepEarlyLines();
    Debug::LogWarning("Can not get net time From {0}", "pool.ntp.org");
    // Works without any writer: it makes the file itself and puts the kept lines into it.
    LogWriter::WriteUntakenEarlyLines();
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(DataDir() / "Logs"))
        logs.push_back(entry.path());
    // Asserted, because the next line reads the first element.
    ASSERT_EQ(logs.size(), 1u);
    const auto lines = Lines(Read(logs[0]));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[Warning]"));
    LogWriter::WriteUntakenEarlyLines();  // nothing left: no second file
    EXPECT_EQ(std::distance(fs::directory_iterator(DataDir() / "Logs"), fs::directory_iterator()),
              1);
}

}  // namespace
