// The usage report's text, its ciphers and the sender's failures. What arrives at a collector, and
// what it refuses, is checked end to end in the collector's tests.
#include "game/diagnostics/UserReport.h"

#include <gmock/gmock.h>
#include <sched.h>

#include <sstream>
#include <thread>

#include "engine/platform/Application.h"
#include "game/diagnostics/AESHelper.h"
#include "game/diagnostics/GameReports.h"
#include "game/diagnostics/ReportSeal.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

namespace {

using ::testing::HasSubstr;

class UserReportTest : public EngineTest {
protected:
    // The sealed format needs a usable collector key, so each test gets a new pair. Only the
    // public half is kept.
    UserReportTest() {
        Settings::Override("Constant.ReportPublicKey",
                           ReportSeal::ToBase64(ReportSeal::NewKeyPair().value().publicKey));
    }
    // Overrides are shared by the whole process. Clearing them in the destructor also covers a
    // test that an ASSERT has ended early.
    ~UserReportTest() override { Settings::ResetForTests(); }
    static std::string Hex(const std::vector<uint8_t>& bytes) {
        std::string out;
        for (uint8_t b : bytes)
            out += fmt::format("{:02x}", b);
        // Two digits per byte with a leading zero: 10 becomes "0a", so the text keeps a fixed
        // length and can be compared with a known answer.
        return out;
    }
    // No line of the log may hold the key or the vector.
    void ExpectNoSecretInTheLog() {
        for (const char* key : {"Constant.AESKey", "Constant.AESIV"}) {
            const std::string secret = Settings::Get(key);
            // An empty text is a substring of every line, so without this skip an unset key would
            // fail the check.
            if (secret.empty()) continue;
            for (const auto& line : log_.Lines())
                EXPECT_THAT(line.message, ::testing::Not(HasSubstr(secret))) << key;
        }
    }
};

TEST_F(UserReportTest, TheLaunchAndResultTextsAreTheHeadTheFourCharactersAndTheBody) {
    const GameLanuchReport launch;
    // The expected text is built from the report's own system info, so the test holds on any
    // machine.
    const std::string info = launch.GetSystemInfo();
    const std::string head = R"({"systemInfo":")" + info + R"(","reportType":101})";
    // The doubled backslashes put a literal backslash, r, backslash, n between head and body, not
    // a line break. The launch body is 34 ones, while the result report ends right after the
    // separator.
    EXPECT_EQ(UserReport::ReportText(launch), head + "\\r\\n" + std::string(34, '1'));
    EXPECT_EQ(UserReport::ReportText(GameResultReport()),
              R"({"systemInfo":")" + info + R"(","reportType":102})" + "\\r\\n");
    // Version, device id, name, type and system, in that order.
    const std::vector<std::string> parts = [&] {
        std::vector<std::string> p;
        std::stringstream in(info);
        for (std::string part; std::getline(in, part, ',');)
            p.push_back(part);
        return p;
    }();
    // At least five, not exactly five: a field with a comma of its own splits into more parts. The
    // ASSERT also guards the indexing below.
    ASSERT_GE(parts.size(), 5u);
    EXPECT_EQ(parts[0], Application::Version());
    EXPECT_EQ(parts[1], SystemInfo::DeviceUniqueIdentifier());
    EXPECT_EQ(parts[3], "Desktop");
}

TEST_F(UserReportTest, TheCipherIsAes256CbcWithPkcs7AndDecryptsBack) {
    // The characters themselves are the key bytes: 32 of them make the 256 bits, and the 16 of the
    // vector make one block.
    Settings::Override("Constant.AESKey", "0123456789abcdef0123456789abcdef");
    Settings::Override("Constant.AESIV", "fedcba9876543210");
    // The answer of `openssl enc -aes-256-cbc` for the same key, vector and text.
    auto bytes = AESHelper::Encrypt("Roost report");
    ASSERT_TRUE(bytes);
    // The text is 12 bytes long, so padding fills one block of 16, which is 32 hex digits.
    EXPECT_EQ(Hex(*bytes), "ef58718801dca4441d3c1946fc887986");
    for (const std::string& text : {std::string(), std::string(16, 'x'), std::string("鳥の巣 ✓")}) {
        auto cipher = AESHelper::Encrypt(text);
        ASSERT_TRUE(cipher);
        // Sizes are in bytes, not characters. Sixteen x's give (16 / 16 + 1) * 16 = 32, since
        // PKCS7 adds padding even to a full block, and the 13 UTF-8 bytes of the last text give
        // 16.
        EXPECT_EQ(cipher->size(), (text.size() / 16 + 1) * 16) << "a whole padding block";
        std::string error;
        EXPECT_EQ(AESHelper::Decrypt(*cipher, error), text);
    }
}

TEST_F(UserReportTest, ALegacyKeyOrVectorOfTheWrongLengthSendsNothingAndLogsNoSecret) {
    // The legacy format is the one that goes through AESHelper, so a bad key or vector has to stop
    // SendData as well.
    Settings::Override("UsageReports.Format", "legacy");
    struct Case {
        const char* key;
        const char* iv;
        const char* named;
    };
    // Lengths must match exactly. The second key is one byte too long and is refused rather than
    // cut to 32.
    for (const Case c : {Case{"short", "fedcba9876543210", "Constant.AESKey must be 32 bytes"},
                         Case{"0123456789abcdef0123456789abcdefX", "fedcba9876543210",
                              "Constant.AESKey must be 32 bytes"},
                         Case{"0123456789abcdef0123456789abcdef", "", "Constant.AESIV must be 16"},
                         // 16 characters, but 17 bytes in UTF-8.
                         Case{"0123456789abcdef0123456789abcdef", "é123456789abcdef",
                              "Constant.AESIV must be 16"}}) {
        SCOPED_TRACE(c.key);
        // Without this, the messages of the case before could satisfy the checks of this one.
        log_.Clear();
        Settings::Override("Constant.AESKey", c.key);
        Settings::Override("Constant.AESIV", c.iv);
        EXPECT_FALSE(AESHelper::Encrypt("text"));
        EXPECT_FALSE(UserReport::SendData("text"));
        EXPECT_TRUE(log_.Contains(c.named, LogType::Error));
        EXPECT_TRUE(log_.Contains("Can not send data to 127.0.0.1,", LogType::Warning));
        ExpectNoSecretInTheLog();
    }
}

TEST_F(UserReportTest, WithoutAUsablePublicKeyOrFormatNothingIsSentAndTheWarningSaysWhy) {
    struct Case {
        const char* format;
        std::string key;
        const char* reason;
    };
    // Read before the loop, because each case overrides this setting.
    const std::string good = Settings::Get("Constant.ReportPublicKey");
    // Each case expects its own reason. Dropping the first character leaves base64 of the wrong
    // length, and the last case pairs a good key with a capital S, so only the spelling of the
    // format can be refused.
    for (const Case& c :
         {Case{"sealed", "", "no collector public key is set (Constant.ReportPublicKey"},
          Case{"sealed", good.substr(1),
               "the setting Constant.ReportPublicKey is not a public key"},
          Case{"", "not base64 at all, but forty-four chars long", "the setting Constant.Rep"},
          // A point of small order, whose agreement with any key is all zeros.
          Case{"sealed", std::string(43, 'A') + "=", "the collector's public key is not usable"},
          Case{"Sealed", good, "the setting UsageReports.Format must be sealed or legacy"}}) {
        SCOPED_TRACE(c.reason);
        log_.Clear();
        Settings::Override("UsageReports.Format", c.format);
        Settings::Override("Constant.ReportPublicKey", c.key);
        EXPECT_FALSE(UserReport::SendData("text"));
        EXPECT_TRUE(log_.Contains(std::string("Can not send data to 127.0.0.1,") + c.reason,
                                  LogType::Warning));
    }
}

TEST_F(UserReportTest, SendingWithNoCollectorListeningStillSucceeds) {
    Settings::Override("Constant.DataServer", "127.0.0.1:9");  // the discard port: nobody there
    // Success means that the text was sent, not that it arrived: nobody answers, and the sender
    // neither waits for an answer nor warns.
    EXPECT_TRUE(UserReport::SendReportData(GameLanuchReport()));
    EXPECT_TRUE(log_.Contains("SendReportData : {\"systemInfo\"", LogType::Log));
    EXPECT_EQ(log_.Count(LogType::Warning), 0);
    ExpectNoSecretInTheLog();
}

TEST_F(UserReportTest, AnAddressThatCannotBeReachedLogsTheWarning) {
    // The addresses fail at different stages: a broadcast address, a host name under a reserved
    // ending that never resolves, port 0, and a port that is not a number. Each must end in false
    // and a warning.
    for (const char* address :
         {"255.255.255.255", "no-such-host.invalid", "127.0.0.1:0", "127.0.0.1:http", ""}) {
        SCOPED_TRACE(address);
        log_.Clear();
        Settings::Override("Constant.DataServer", address);
        EXPECT_FALSE(UserReport::SendData("text"));
        EXPECT_TRUE(log_.Contains("Can not send data to ", LogType::Warning));
    }
    EXPECT_EQ(UserReport::ParseDestination("10.0.0.7:9000")->port, 9000);
    // An address without a port gets the default, 8601.
    EXPECT_EQ(UserReport::ParseDestination("collector")->port, 8601);
}

TEST_F(UserReportTest, WithNoNetworkAtAllTheWarningNamesTheCollectorAndTheFailure) {
    // A thread in a network namespace of its own has no interface up, not even loopback.
    bool isolated = false, sent = true;
    // unshare moves only the calling thread to the new namespace, so a thread of its own keeps the
    // network of the other tests intact. Joining it before the checks makes both flags readable
    // here.
    std::thread([&] {
        isolated = unshare(CLONE_NEWNET) == 0;
        if (isolated) sent = UserReport::SendData("text");
    }).join();
    // Making the namespace needs a privilege that many machines don't grant. The skip stands
    // outside the thread because GTEST_SKIP returns from the function it is in, which has to be
    // the test body.
    if (!isolated) GTEST_SKIP() << "no right to make a network namespace here";
    // The flag starts as true, so this passes only if SendData ran and returned false.
    EXPECT_FALSE(sent);
    EXPECT_TRUE(
        log_.Contains("Can not send data to 127.0.0.1,Network is unreachable", LogType::Warning));
}

}  // namespace
