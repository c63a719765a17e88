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
    Runner().RunSeconds(0.2);
    EXPECT_EQ(got.status, ConfigRequestStatus::Success);
    EXPECT_EQ(RemoteConfig::AppConfig().at("BallScore"), 5);
    EXPECT_EQ(RemoteConfig::AppConfig().count("Odd"), 0u);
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
