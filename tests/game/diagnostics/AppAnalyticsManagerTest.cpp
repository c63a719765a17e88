// The app-analytics start-up against the client stand-in: the check runs off the main thread,
// success identifies the device and logs in, failure names the status and does nothing more.
#include "game/diagnostics/AppAnalyticsManager.h"

#include <gmock/gmock.h>

#include <thread>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "services/analytics/AppAnalytics.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The client's state and the settings are static and outlive a test. The client is therefore reset
// on both sides, and the override of the failure test is taken back at the end.
class AppAnalyticsManagerTest : public EngineTest {
protected:
    AppAnalyticsManagerTest() { AppAnalytics::Reset(); }
    ~AppAnalyticsManagerTest() override {
        AppAnalytics::Reset();
        Settings::ResetForTests();
    }
    void StartUp() { GameObject::Create("GameImmortal")->AddComponent<AppAnalyticsManager>(); }
};

TEST_F(AppAnalyticsManagerTest, AnAvailableClientIdentifiesTheDeviceAndLogsIn) {
    StartUp();
    EXPECT_FALSE(AppAnalytics::CollectionEnabled()) << "the check is asynchronous";
    // The results come from another thread, so nothing the check sets may be read before this
    // wait.
    AppAnalytics::WaitForCheck();
    const std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(AppAnalytics::CollectionEnabled());
    EXPECT_EQ(AppAnalytics::UserId(), id);
    EXPECT_EQ(AppAnalytics::UserProperty(AppAnalytics::UserPropertySignUpMethod), "Google");
    // Until the application quits, events wait in memory, where they can be inspected one by one.
    const auto events = AppAnalytics::Pending();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Login");
    EXPECT_THAT(events[0].parameters, ElementsAre(Pair("UniqueIdentifier", id)));

    runner_.reset();  // quitting writes the client's events
    std::string text;
    // The file can be read only after the runner is gone; the id was copied into a local string
    // before that.
    ASSERT_TRUE(ReadWholeFile(DataDir() / "app-analytics.jsonl", text));
    EXPECT_NE(text.find(R"("event":"Login")"), std::string::npos);
    EXPECT_NE(text.find(R"("user":")" + id), std::string::npos);
}

TEST_F(AppAnalyticsManagerTest, AFailedCheckLogsTheStatusAndDoesNothingMore) {
    // The status has to be set before StartUp, which starts the check.
    Settings::Override("AppAnalytics.Dependencies", "unavailable-updating");
    StartUp();
    AppAnalytics::WaitForCheck();
    EXPECT_TRUE(log_.Contains("unavailable-updating", LogType::Error));
    EXPECT_FALSE(AppAnalytics::CollectionEnabled());
    EXPECT_EQ(AppAnalytics::UserId(), "");
    EXPECT_TRUE(AppAnalytics::Pending().empty());
}

TEST_F(AppAnalyticsManagerTest, TheContinuationRunsOnAWorkerThread) {
    std::thread::id ranOn;
    AppAnalytics::CheckAndFixDependenciesAsync(
        [&](AppAnalytics::DependencyStatus) { ranOn = std::this_thread::get_id(); });
    // The callback writes to a local through a reference, so the test must not go on, or end,
    // before it has run.
    AppAnalytics::WaitForCheck();
    // A default id stands for no thread. Differing from it proves that the callback ran at all,
    // and the next check that it ran elsewhere than here.
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

}  // namespace
