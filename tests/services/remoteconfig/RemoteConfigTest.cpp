/*
 * Checks fetching of remote values, here read from remote-config.json in the data folder.
 * FetchConfigs returns at once; after the set latency the answer goes to the listeners of
 * FetchCompleted, and AppConfig holds the values. This is static state, so the fixture resets it
 * around each test, and the tests run the loop between a fetch and its checks.
 */
#include "services/remoteconfig/RemoteConfig.h"

#include <fstream>

#include "engine/platform/Application.h"
#include "tests/testkit/TestKit.h"

namespace {

class RemoteConfigTest : public EngineTest {
protected:
    RemoteConfigTest() {
        RemoteConfig::Reset();
        RemoteConfig::SetLatency(0.2);
    }
    ~RemoteConfigTest() override { RemoteConfig::Reset(); }
};

TEST_F(RemoteConfigTest, AnswersLaterWithTheDataFolderFileFirst) {
    std::ofstream(DataDir() / "remote-config.json")
        << R"({"values": {"BallScore": 5, "Odd": "x"}})";
    ConfigResponse got;
    auto c = RemoteConfig::FetchCompleted().Connect([&](const ConfigResponse& r) { got = r; });
    RemoteConfig::FetchConfigs();
    EXPECT_EQ(got.status, ConfigRequestStatus::None);  // never inside the call
    Runner().RunSeconds(0.1);
    EXPECT_EQ(got.status, ConfigRequestStatus::None);
    // 0.1 s and 0.2 s make 0.3 s, past the latency of 0.2 s.
    Runner().RunSeconds(0.2);
    EXPECT_EQ(got.status, ConfigRequestStatus::Success);
    EXPECT_EQ(RemoteConfig::AppConfig().at("BallScore"), 5);
    // A value that is not a number is left out without failing the rest.
    EXPECT_EQ(RemoteConfig::AppConfig().count("Odd"), 0u);
}

TEST_F(RemoteConfigTest, NumbersWiderThan32BitsAreLeftOutNotWrapped) {
    std::ofstream(DataDir() / "remote-config.json")
        << R"({"values": {"BallScore": 99999999999, "CountRatio": -99999999999, "NiceRatio": 9}})";
    RemoteConfig::FetchConfigs();
    Runner().RunSeconds(0.5);
    // Cut to 32 bits, 99999999999 would become 1215752191, a believable but wrong value.
    EXPECT_EQ(RemoteConfig::AppConfig().count("BallScore"), 0u);
    EXPECT_EQ(RemoteConfig::AppConfig().count("CountRatio"), 0u);
    EXPECT_EQ(RemoteConfig::AppConfig().at("NiceRatio"), 9);
    EXPECT_TRUE(log_.Contains("\"BallScore\"", LogType::Warning));
}

TEST_F(RemoteConfigTest, AHugeFileIsRefusedUnread) {
    {
        // The scope closes the stream, so the whole file is on disk before the fetch.
        std::ofstream out(DataDir() / "remote-config.json");
        // The JSON is valid and its value is good, so just the size can be the reason for refusing
        // it.
        out << R"({"values": {"BallScore": 5}, "padding": ")" << std::string(200 * 1024, 'x')
            << "\"}";
    }
    ConfigResponse got;
    auto c = RemoteConfig::FetchCompleted().Connect([&](const ConfigResponse& r) { got = r; });
    RemoteConfig::FetchConfigs();
    Runner().RunSeconds(0.5);
    EXPECT_EQ(got.status, ConfigRequestStatus::Failed);
    EXPECT_TRUE(RemoteConfig::AppConfig().empty());
    EXPECT_TRUE(log_.Contains("it is not read", LogType::Warning));
}

TEST_F(RemoteConfigTest, OfflineFetchFails) {
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    ConfigResponse got;
    auto c = RemoteConfig::FetchCompleted().Connect([&](const ConfigResponse& r) { got = r; });
    RemoteConfig::FetchConfigs();
    Runner().RunSeconds(0.5);
    EXPECT_EQ(got.status, ConfigRequestStatus::Failed);
    EXPECT_STREQ(ConfigRequestStatusName(got.status), "Failed");
}

}  // namespace
