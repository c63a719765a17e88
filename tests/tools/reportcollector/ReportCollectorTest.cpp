// Real reports from the game's sender to a collector on an ephemeral loopback port, and the
// collector's patience with datagrams that are no report.
#include "tools/report-collector/ReportCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "game/core/EngineProxy.h"
#include "game/diagnostics/AESHelper.h"
#include "game/diagnostics/GameReports.h"
#include "game/diagnostics/UsageReporter.h"
#include "game/diagnostics/UserReport.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace std::chrono_literals;
using Kind = ReportCollector::Outcome::Kind;

class ReportCollectorTest : public EngineTest {
protected:
    // Port 0 lets the system pick a free port, so the collector must be open before its real port
    // can be read and written into the setting that points the game's sender at it.
    ReportCollectorTest() {
        std::string error;
        EXPECT_TRUE(collector.Open("127.0.0.1", 0, error)) << error;
        Settings::Override("Constant.DataServer", "127.0.0.1:" + std::to_string(collector.Port()));
    }
    // Overrides outlive the fixture unless they are reset, and would reach the next test.
    ~ReportCollectorTest() override { Settings::ResetForTests(); }

    // Sends raw bytes to the collector, as any program could.
    void SendRaw(const std::vector<uint8_t>& bytes) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(collector.Port());
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        close(fd);
    }
    // A failed encryption turns into an empty vector, which SendRaw would send as a zero-length
    // datagram.
    static std::vector<uint8_t> Encrypted(const std::string& text) {
        return AESHelper::Encrypt(text).value_or(std::vector<uint8_t>{});
    }

    ReportCollector collector;
};

TEST_F(ReportCollectorTest, TheGamesReportsArriveByteForByte) {
    // The expected text is built by pasting this string in unescaped, while the parsed head is
    // compared with it as well. Both checks can hold only while the string needs no JSON escaping.
    const std::string systemInfo = GameLanuchReport().GetSystemInfo();
    struct Case {
        const ReportData& report;
        int type;
        std::string body;
    };
    const GameLanuchReport launch;
    const GameResultReport result;
    // Each case holds its report by reference, so launch and result are declared outside the loop.
    // The launch body is 34 ones and the result body is empty.
    for (const Case& c : {Case{launch, 101, std::string(34, '1')}, Case{result, 102, ""}}) {
        ASSERT_TRUE(UserReport::SendReportData(c.report));
        auto got = collector.Receive(2s);
        ASSERT_EQ(got.kind, Kind::Report) << got.error;
        // The separator is four visible characters, backslash r backslash n, not a carriage return
        // and line feed. For the result report the text therefore ends in 102}\r\n with nothing
        // after it.
        EXPECT_EQ(got.report.text, R"({"systemInfo":")" + systemInfo + R"(","reportType":)" +
                                       std::to_string(c.type) + "}\\r\\n" + c.body);
        EXPECT_EQ(got.report.head["reportType"], c.type);
        EXPECT_EQ(got.report.head["systemInfo"], systemInfo);
        EXPECT_EQ(got.report.body, c.body);
        EXPECT_THAT(got.from, ::testing::StartsWith("127.0.0.1:"));
        const auto line = nlohmann::json::parse(ReportCollector::ToJsonLine(got.report));
        EXPECT_EQ(line["reportType"], c.type);
        EXPECT_EQ(line["body"], c.body);
    }
    EXPECT_EQ(collector.Reports(), 2);
}

TEST_F(ReportCollectorTest, DatagramsThatAreNoReportAreCountedAndTheNextReportStillArrives) {
    // Seven datagrams, of which the first six must be refused and the last accepted. The raw
    // string and the escaped strings spell the same four-character separator, so each entry fails
    // for the reason beside it and not for a missing separator. The single zero byte is shorter
    // than one 16-byte AES block.
    const std::vector<std::vector<uint8_t>> garbage = {
        {0x00},
        std::vector<uint8_t>(32, 0xAB),                         // whole blocks, wrong padding
        Encrypted("no separator at all"),                       // decrypts, but has no head
        Encrypted("not json\\r\\nbody"),                        // a head that is no JSON
        Encrypted(R"({"systemInfo":1,"reportType":"x"}\r\n)"),  // a head of the wrong types
        Encrypted("{\"systemInfo\":\"\xff\xfe\",\"reportType\":101}\\r\\n"),  // not UTF-8
        Encrypted("{\"systemInfo\":\"x\",\"reportType\":101}\\r\\n\xc3"),     // a body that is not
    };
    // All datagrams are queued on the socket before the first is read, so one bad datagram must
    // not cost the collector those waiting behind it.
    for (const auto& bytes : garbage)
        SendRaw(bytes);
    int refused = 0;
    // One Receive for each datagram sent: the bound keeps the loop finite, and a lost datagram
    // shows up as a wrong count below.
    for (size_t i = 0; i < garbage.size(); ++i) {
        auto got = collector.Receive(2s);
        if (got.kind == Kind::Garbage) {
            ++refused;
            EXPECT_FALSE(got.error.empty());
        } else if (got.kind == Kind::Report) {
            // A body that is not UTF-8 is a report all the same; its line stays valid JSON.
            EXPECT_NO_THROW(nlohmann::json::parse(ReportCollector::ToJsonLine(got.report)));
        }
    }
    EXPECT_EQ(refused, 6);
    EXPECT_EQ(collector.Garbage(), 6);
    EXPECT_EQ(collector.Reports(), 1);
    ASSERT_TRUE(UserReport::SendReportData(GameResultReport()));
    EXPECT_EQ(collector.Receive(2s).kind, Kind::Report);
    // The queue must be empty now, so a short wait is enough.
    EXPECT_EQ(collector.Receive(50ms).kind, Kind::Nothing);
}

TEST_F(ReportCollectorTest, AKeyOfTheWrongLengthSendsNothingAtAll) {
    // The key has 31 characters, while AES takes keys of 16, 24 or 32 bytes.
    Settings::Override("Constant.AESKey", "only-thirty-one-characters-long");
    EXPECT_FALSE(UserReport::SendReportData(GameLanuchReport()));
    EXPECT_EQ(collector.Receive(200ms).kind, Kind::Nothing);
    // Together with the timeout above, this shows that no undecryptable datagram went out either.
    EXPECT_EQ(collector.Garbage(), 0);
}

TEST_F(ReportCollectorTest, TheGameSendsTheLaunchAndAResultAtEachLevelsEndOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // Set before the reporter is added, so it finds the right value whenever it reads it.
        Settings::Override("UsageReports", allowed ? "true" : "false");
        GameObject* immortal = GameObject::Create("GameImmortal");
        immortal->AddComponent<UsageReporter>();
        // Gives the new component a frame in the engine loop before the pages are shown.
        Runner().RunFrames(1);
        EngineProxy::ShowUI("TargetStrip");  // not an end of a level
        EngineProxy::ShowUI("SuccessPage");
        EngineProxy::ShowUI("ReliveStrip");
        EngineProxy::ShowUI("FailurePage");
        std::vector<int> types;
        // Stops at the first outcome that is not a report, normally the 200 ms timeout once the
        // queue is drained.
        for (ReportCollector::Outcome got; (got = collector.Receive(200ms)).kind == Kind::Report;)
            types.push_back(got.report.head["reportType"]);
        // One launch report, then one result each for the success and failure pages; the two
        // strips add nothing.
        const std::vector<int> expected =
            allowed ? std::vector<int>{101, 102, 102} : std::vector<int>{};
        EXPECT_EQ(types, expected);
        // The reporter must be gone before the next round, or two of them could answer the same
        // pages.
        GameObject::Destroy(immortal);
        Runner().RunFrames(1);
    }
}

}  // namespace
