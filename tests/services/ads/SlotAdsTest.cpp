// The slot-ads stand-in: its notifications come on its own thread, and the units it hosts.

#include "services/ads/SlotAds.h"

#include <thread>

#include "engine/core/MainThread.h"
#include "services/ads/AdStage.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

namespace {

// Runs each test against a network hosting one rewarded unit and one banner, with a load latency
// of half a second.
class SlotAdsTest : public EngineTest {
protected:
    // The overrides come before Initialize so that the units and the latency are in place when it
    // runs.
    SlotAdsTest() {
        Settings::Override("SlotAds.Units", "unit/a:rewarded:RewardGold,unit/b:banner");
        Settings::Override("SlotAds.LoadLatency", "0.5");
        SlotAds::Initialize(nullptr);
    }
    // Overrides are static state and outlive the fixture, so they are cleared before the next
    // test.
    ~SlotAdsTest() override { Settings::ResetForTests(); }
};

TEST_F(SlotAdsTest, NotificationsArriveOffTheMainLoop) {
    RewardedAd ad("unit/a");
    std::vector<std::string> seen;
    // Starts as true, so the check below also fails if the callback never runs.
    bool onMain = true;
    Connection loaded = ad.OnAdLoaded.Connect([&] {
        onMain = MainThread::IsCurrent();
        // The callback runs on another thread, so the push is posted and seen is touched on the
        // main loop alone.
        MainThread::Post([&] { seen.push_back("loaded"); });
    });
    // The type is copied into the posted task because r is a reference that need not outlive the
    // callback.
    Connection reward = ad.OnUserEarnedReward.Connect(
        [&](const Reward& r) { MainThread::Post([&, type = r.Type] { seen.push_back(type); }); });
    ad.LoadAd(AdRequest::Builder().Build());
    // 0.4 s is short of the 0.5 s latency; the 0.2 s that follow bring the total to 0.6 s and past
    // it.
    Runner().RunSeconds(0.4);
    EXPECT_FALSE(ad.IsLoaded());
    Runner().RunSeconds(0.2);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_FALSE(onMain);
    Runner().RunFrames(1);
    ad.Show();
    EXPECT_TRUE(AdStage::IsShowingFullScreen());
    Runner().RunFrames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "RewardGold"}));
}

TEST_F(SlotAdsTest, AUnitTheNetworkDoesNotHostFailsToLoad) {
    struct Case {
        const char* unit;
        const char* error;
    };
    // An id that is not hosted, a hosted id of the wrong format and an empty id each get their own
    // message.
    for (const Case c : {Case{"unit/zzz", "Invalid ad unit id 'unit/zzz'"},
                         Case{"unit/b", "Ad unit 'unit/b' is a banner unit, not rewarded"},
                         Case{"", "Invalid ad unit id ''"}}) {
        RewardedAd ad(c.unit);
        std::string error;
        Connection failed = ad.OnAdFailedToLoad.Connect([&](const std::string& m) { error = m; });
        ad.LoadAd(AdRequest::Builder().Build());
        Runner().RunFrames(2);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(ad.IsLoaded());
    }
}

TEST_F(SlotAdsTest, AdaptiveBannersGrowWithTheWidthWithinBounds) {
    EXPECT_EQ(AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(320).height, 50);
    // The heights fit 50 per 320 of width: 411 * 50 / 320 is 64.2, giving 64, while 1200 would
    // give 187.5 and is held at 90.
    EXPECT_EQ(AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(411).height, 64);
    EXPECT_EQ(AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(1200).height, 90);
}

}  // namespace
