// Real reports from the game's sender to a collector on an ephemeral loopback port: sealed
// reports arrive whole, and every altered, replayed, stale or misaddressed datagram is refused
// and counted by kind; the legacy datagram still works where it is chosen.
#include "tools/report-collector/ReportCollector.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/core/EngineProxy.h"
#include "game/diagnostics/AESHelper.h"
#include "game/diagnostics/GameReports.h"
#include "game/diagnostics/UsageReporter.h"
#include "game/diagnostics/UserReport.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"
#include "tests/testkit/UdpTap.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Kind = ReportCollector::Outcome::Kind;
using Refusal = ReportCollector::Refusal;

class ReportCollectorTest : public EngineTest {
protected:
    ReportCollectorTest() : keys(*ReportSeal::NewKeyPair()), collector(SealedConfig()) {
        std::string error;
        EXPECT_TRUE(collector.Open("127.0.0.1", 0, error)) << error;
        Settings::Override("Constant.DataServer", "127.0.0.1:" + std::to_string(collector.Port()));
        Settings::Override("Constant.ReportPublicKey", ReportSeal::ToBase64(keys.publicKey));
    }
    ~ReportCollectorTest() override { Settings::ResetForTests(); }

    ReportCollector::Config SealedConfig() const {
        return {ReportCollector::Format::Sealed, keys, ReportCollector::DefaultMaxAge};
    }

    // Sends raw bytes to the collector, as any program could.
    void SendRaw(const Bytes& bytes) { UdpTap().SendTo(collector.Port(), bytes); }
    // What the game sends for a report, caught on the way.
    Bytes Capture(const ReportData& report) {
        UdpTap tap;
        const std::string collectorAddress = Settings::Get("Constant.DataServer");
        Settings::Override("Constant.DataServer", tap.Address());
        EXPECT_TRUE(UserReport::SendReportData(report));
        Settings::Override("Constant.DataServer", collectorAddress);
        return tap.Next();
    }
    ReportCollector::Outcome Take(const Bytes& bytes) { return collector.Take(bytes, "test"); }

    ReportSeal::KeyPair keys;
    ReportCollector collector;
};

TEST_F(ReportCollectorTest, TheGamesSealedReportsArriveByteForByte) {
    const std::string systemInfo = GameLanuchReport().GetSystemInfo();
    struct Case {
        const ReportData& report;
        int type;
        std::string body;
    };
    const GameLanuchReport launch;
    const GameResultReport result;
    uint64_t lastSequence = 0;
    for (const Case& c : {Case{launch, 101, std::string(34, '1')}, Case{result, 102, ""}}) {
        const auto before = std::chrono::system_clock::now();
        ASSERT_TRUE(UserReport::SendReportData(c.report));
        auto got = collector.Receive(5s);
        ASSERT_EQ(got.kind, Kind::Report) << got.error;
        EXPECT_EQ(got.report.text, R"({"systemInfo":")" + systemInfo + R"(","reportType":)" +
                                       std::to_string(c.type) + "}\\r\\n" + c.body);
        EXPECT_EQ(got.report.head["reportType"], c.type);
        EXPECT_EQ(got.report.body, c.body);
        EXPECT_THAT(got.from, ::testing::StartsWith("127.0.0.1:"));
        EXPECT_GT(got.report.sequence, lastSequence);
        lastSequence = got.report.sequence;
        const auto sentAt =
            std::chrono::system_clock::time_point(std::chrono::milliseconds(got.report.sentAtMs));
        EXPECT_GE(sentAt, std::chrono::floor<std::chrono::milliseconds>(before));
        EXPECT_LE(sentAt, std::chrono::system_clock::now());
        const auto line = nlohmann::json::parse(ReportCollector::ToJsonLine(got.report));
        EXPECT_EQ(line["reportType"], c.type);
        EXPECT_EQ(line["body"], c.body);
        EXPECT_EQ(line["sequence"], got.report.sequence);
    }
    EXPECT_EQ(collector.Reports(), 2);
    EXPECT_EQ(collector.Refused(), 0);
}

TEST_F(ReportCollectorTest, NothingInTheClearTellsOneInstallationsReportsApart) {
    const Bytes first = Capture(GameLanuchReport());
    const Bytes second = Capture(GameLanuchReport());
    ASSERT_EQ(first.size(), second.size());
    // The version and the collector's key id are the same for every game; from there on the
    // two datagrams of one report share nothing at the same place.
    const size_t shared = 1 + 8;
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + shared, second.begin()));
    for (size_t at = shared; at + 8 <= first.size(); ++at)
        ASSERT_FALSE(std::equal(first.begin() + at, first.begin() + at + 8, second.begin() + at))
            << "8 equal bytes at " << at;
    const std::string id = SystemInfo::DeviceUniqueIdentifier();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(std::search(first.begin(), first.end(), id.begin(), id.end()), first.end());
}

TEST_F(ReportCollectorTest, EveryBitFlippedAnywhereAndEveryCutIsRefused) {
    const Bytes sent = Capture(GameLanuchReport());
    ASSERT_GT(sent.size(), ReportSeal::HeaderBytes + ReportSeal::TagBytes);
    int flips = 0;
    for (size_t at = 0; at < sent.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes altered = sent;
            altered[at] ^= static_cast<uint8_t>(1u << bit);
            const auto got = Take(altered);
            ASSERT_EQ(got.kind, Kind::Refused) << "byte " << at << " bit " << bit;
            // The version, the key id, then everything the tag covers.
            const Refusal expected = at == 0  ? Refusal::Malformed
                                     : at < 9 ? Refusal::WrongKey
                                              : Refusal::Tampered;
            ASSERT_EQ(got.refusal, expected) << "byte " << at << " bit " << bit;
            ++flips;
        }
    }
    for (size_t size = 0; size < sent.size(); ++size)
        ASSERT_EQ(Take(Bytes(sent.begin(), sent.begin() + size)).kind, Kind::Refused) << size;
    Bytes longer = sent;
    longer.push_back(0);
    EXPECT_EQ(Take(longer).refusal, Refusal::Tampered);
    EXPECT_EQ(collector.Reports(), 0);
    EXPECT_EQ(collector.Refused(), flips + static_cast<int>(sent.size()) + 1);
    EXPECT_EQ(collector.Refused(Refusal::WrongKey), 8 * 8);
    // None of that used up the report: the datagram as sent still arrives, once.
    SendRaw(sent);
    EXPECT_EQ(collector.Receive(5s).kind, Kind::Report);
}

TEST_F(ReportCollectorTest, ADatagramHadBeforeIsRefusedInAnyOrder) {
    const Bytes first = Capture(GameLanuchReport());
    const Bytes second = Capture(GameResultReport());
    // Out of order is no replay; the second of each is.
    for (const Bytes* bytes : {&second, &first, &first, &second, &second}) {
        SendRaw(*bytes);
        ASSERT_NE(collector.Receive(5s).kind, Kind::Nothing);
    }
    EXPECT_EQ(collector.Reports(), 2);
    EXPECT_EQ(collector.Refused(Refusal::Replayed), 3);
    EXPECT_EQ(collector.RefusedByKind(), "3 replayed");
    // The game's next report is news.
    ASSERT_TRUE(UserReport::SendReportData(GameResultReport()));
    EXPECT_EQ(collector.Receive(5s).kind, Kind::Report);
}

TEST_F(ReportCollectorTest, ADatagramFromOutsideTheWindowIsRefusedAsStale) {
    struct Case {
        std::chrono::seconds collectorAhead;
        Kind kind;
    };
    // The window is 300 s each way; the report is sent the moment before it is taken.
    for (const Case c :
         {Case{0s, Kind::Report}, Case{290s, Kind::Report}, Case{-290s, Kind::Report},
          Case{310s, Kind::Refused}, Case{-310s, Kind::Refused},
          Case{std::chrono::hours(24 * 365), Kind::Refused}}) {
        SCOPED_TRACE(c.collectorAhead.count());
        collector.SetClock([c] { return std::chrono::system_clock::now() + c.collectorAhead; });
        const Bytes sent = Capture(GameResultReport());
        const auto got = Take(sent);
        EXPECT_EQ(got.kind, c.kind) << got.error;
        if (got.kind == Kind::Refused) {
            EXPECT_EQ(got.refusal, Refusal::Stale);
            EXPECT_THAT(got.error, ::testing::HasSubstr("the window is 300 s"));
        }
    }
    EXPECT_EQ(collector.Refused(Refusal::Stale), 3);
}

TEST_F(ReportCollectorTest, ReportsSealedToAnotherKeyAreRefusedEvenUnderOurKeyId) {
    const auto other = ReportSeal::NewKeyPair();
    ASSERT_TRUE(other);
    Settings::Override("Constant.ReportPublicKey", ReportSeal::ToBase64(other->publicKey));
    Bytes sent = Capture(GameLanuchReport());
    EXPECT_EQ(Take(sent).refusal, Refusal::WrongKey);
    // Writing this collector's key id over the other one does not open it.
    const Bytes ours = [&] {
        Settings::Override("Constant.ReportPublicKey", ReportSeal::ToBase64(keys.publicKey));
        return Capture(GameLanuchReport());
    }();
    std::copy(ours.begin() + 1, ours.begin() + 9, sent.begin() + 1);
    EXPECT_EQ(Take(sent).refusal, Refusal::Tampered);
    // Nor does a collector whose key differs read what was sealed to this one.
    ReportCollector stranger({ReportCollector::Format::Sealed, *other, 300s});
    EXPECT_EQ(stranger.Take(ours, "test").refusal, Refusal::WrongKey);
    EXPECT_EQ(Take(ours).kind, Kind::Report);
}

TEST_F(ReportCollectorTest, SealedDatagramsThatAreNoReportAreCountedAndTheNextReportArrives) {
    const auto sealed = [&](const std::string& text, uint64_t sequence) {
        std::string error;
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        return ReportSeal::Seal(keys.publicKey, {7, sequence, now, text}, error).value();
    };
    Bytes otherVersion = sealed("x", 1);
    otherVersion[0] = 2;
    const std::vector<std::pair<Bytes, Refusal>> cases = {
        {{}, Refusal::Malformed},
        {Bytes(40, 0x01), Refusal::Malformed},
        {otherVersion, Refusal::Malformed},
        {Bytes(200, 0x01), Refusal::WrongKey},
        {sealed("no separator at all", 2), Refusal::NotAReport},
        {sealed("not json\\r\\nbody", 3), Refusal::NotAReport},
        {sealed(R"({"systemInfo":1,"reportType":"x"}\r\n)", 4), Refusal::NotAReport},
        {sealed("{\"systemInfo\":\"\xff\xfe\",\"reportType\":101}\\r\\n", 5), Refusal::NotAReport},
    };
    for (const auto& [bytes, refusal] : cases) {
        SendRaw(bytes);
        auto got = collector.Receive(5s);
        ASSERT_EQ(got.kind, Kind::Refused);
        EXPECT_EQ(got.refusal, refusal) << got.error;
        EXPECT_FALSE(got.error.empty());
    }
    // A body that is not UTF-8 is a report all the same; its line stays valid JSON.
    const auto odd = Take(sealed("{\"systemInfo\":\"x\",\"reportType\":101}\\r\\n\xc3", 6));
    ASSERT_EQ(odd.kind, Kind::Report);
    EXPECT_NO_THROW(nlohmann::json::parse(ReportCollector::ToJsonLine(odd.report)));
    EXPECT_EQ(collector.RefusedByKind(), "3 malformed, 1 wrong-key, 4 not-a-report");
    ASSERT_TRUE(UserReport::SendReportData(GameResultReport()));
    EXPECT_EQ(collector.Receive(5s).kind, Kind::Report);
    EXPECT_EQ(collector.Receive(50ms).kind, Kind::Nothing);
}

TEST_F(ReportCollectorTest, TheLegacyDatagramStillWorksWhereItIsChosen) {
    Settings::Override("UsageReports.Format", "legacy");
    ReportCollector legacy({ReportCollector::Format::Legacy, {}, 300s});
    std::string error;
    ASSERT_TRUE(legacy.Open("127.0.0.1", 0, error)) << error;
    Settings::Override("Constant.DataServer", "127.0.0.1:" + std::to_string(legacy.Port()));
    ASSERT_TRUE(UserReport::SendReportData(GameLanuchReport()));
    auto got = legacy.Receive(5s);
    ASSERT_EQ(got.kind, Kind::Report) << got.error;
    EXPECT_EQ(got.report.body, std::string(34, '1'));
    EXPECT_EQ(got.report.sequence, 0u);

    const auto encrypted = [](const std::string& text) {
        return AESHelper::Encrypt(text).value_or(Bytes{});
    };
    const std::vector<std::pair<Bytes, Refusal>> cases = {
        {{0x00}, Refusal::Malformed},
        {Bytes(32, 0xAB), Refusal::Tampered},  // whole blocks, wrong padding
        {encrypted("no separator at all"), Refusal::NotAReport},
        {encrypted(R"({"systemInfo":1,"reportType":"x"}\r\n)"), Refusal::NotAReport},
    };
    for (const auto& [bytes, refusal] : cases)
        EXPECT_EQ(legacy.Take(bytes, "test").refusal, refusal);
    // Neither collector reads the other's datagrams.
    const Bytes legacyDatagram = Capture(GameResultReport());
    EXPECT_EQ(Take(legacyDatagram).kind, Kind::Refused);
    Settings::Override("UsageReports.Format", "sealed");
    const Bytes sealedDatagram = Capture(GameResultReport());
    EXPECT_EQ(legacy.Take(sealedDatagram, "test").kind, Kind::Refused);
    EXPECT_EQ(Take(sealedDatagram).kind, Kind::Report);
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
