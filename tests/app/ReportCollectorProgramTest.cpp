// The game's executable sends its launch report to the collector's executable, sealed to the key
// the collector made on its first start; what someone on the way sends again, alters or cuts is
// refused, counted by kind and summed up when the collector ends.
#include <sys/stat.h>

#include <gmock/gmock.h>

#include <regex>
#include <thread>

#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"
#include "tests/testkit/UdpTap.h"

namespace {

using namespace roosttest;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Waits (generously: the machine may be busy) until the file holds the text; its contents.
std::string WaitFor(const std::filesystem::path& file, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::string contents;
    while ((contents = ReadAll(file)).find(text) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    return contents;
}

struct Collector {
    std::filesystem::path output;
    std::unique_ptr<Spawned> process;
    std::string publicKey;
    uint16_t port = 0;
};

// Starts the collector with its key in the configuration folder under `config`.
Collector StartCollector(const std::filesystem::path& scratch,
                         const std::filesystem::path& config) {
    std::filesystem::create_directories(scratch);
    Collector c;
    c.output = scratch / "report-collector.out";
    c.process = std::make_unique<Spawned>(
        std::vector<std::string>{ROOST_REPORT_COLLECTOR, "--port", "0"}, scratch,
        std::map<std::string, std::string>{{"XDG_CONFIG_HOME", config.string()}});
    const std::string said = WaitFor(c.output, "(Ctrl+C ends)");
    std::smatch m;
    if (std::regex_search(said, m, std::regex("public key ([A-Za-z0-9+/]{43}=)")))
        c.publicKey = m[1];
    if (std::regex_search(said, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        c.port = static_cast<uint16_t>(std::stoi(m[1]));
    return c;
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(ReportCollectorProgramTest, TheGamesLaunchReportArrivesOnceAndWhatIsAlteredOnTheWayDoesNot) {
    TempDir dir;
    const auto config = dir.Path() / "config";
    Collector collector = StartCollector(dir.Path() / "first", config);
    ASSERT_FALSE(collector.publicKey.empty()) << ReadAll(collector.output);
    ASSERT_NE(collector.port, 0) << ReadAll(collector.output);
    EXPECT_THAT(ReadAll(collector.output), HasSubstr("made a new key"));
    const auto keyFile = config / "roost" / "report-collector.key";
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(ModeOf(keyFile.parent_path()), 0700u);

    // The game, in its window (SDL's dummy drivers), sends its launch report through the tap.
    UdpTap tap;
    const auto data = dir.Path() / "data";
    std::vector<uint8_t> sent;
    {
        Spawned game(
            {ROOST_BINARY, "--data-dir", data.string(), "--set", "UsageReports=true", "--set",
             "Constant.TimeServer=", "--set", "Constant.DataServer=" + tap.Address(), "--set",
             "Constant.ReportPublicKey=" + collector.publicKey},
            dir.Path());
        sent = tap.Next(60s);
        game.Stop(SIGTERM);
    }
    ASSERT_FALSE(sent.empty()) << "the game sent no report";
    std::string deviceId = ReadAll(data / "device-id");
    while (!deviceId.empty() && std::isspace(static_cast<unsigned char>(deviceId.back())))
        deviceId.pop_back();
    ASSERT_FALSE(deviceId.empty());
    EXPECT_EQ(std::search(sent.begin(), sent.end(), deviceId.begin(), deviceId.end()), sent.end())
        << "the device id travels in the clear";

    std::vector<uint8_t> altered = sent;
    altered[altered.size() / 2] ^= 0x10;
    for (const auto& bytes :
         {sent, sent, altered, std::vector<uint8_t>(sent.begin(), sent.begin() + 20)})
        tap.SendTo(collector.port, bytes);
    WaitFor(collector.output, "3 refused in all");
    collector.process->Stop(SIGINT);
    const std::string said = ReadAll(collector.output);
    EXPECT_THAT(said, HasSubstr("refused as replayed"));
    EXPECT_THAT(said, HasSubstr("refused as tampered"));
    EXPECT_THAT(said, HasSubstr("refused as malformed"));
    EXPECT_THAT(said,
                HasSubstr("1 reports, 3 refused datagrams (1 malformed, 1 tampered, 1 replayed)"));
    EXPECT_THAT(said, HasSubstr("\"reportType\":101"));
    EXPECT_THAT(said, HasSubstr(deviceId));

    // The next start keeps the key the games know.
    Collector again = StartCollector(dir.Path() / "second", config);
    EXPECT_EQ(again.publicKey, collector.publicKey);
    EXPECT_THAT(ReadAll(again.output), HasSubstr("using the key"));
    again.process->Stop(SIGINT);
}

}  // namespace
