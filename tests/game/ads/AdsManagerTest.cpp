// The ad manager: weighted choice of network, the rewarded button's time budget, the banner and
// interstitial on scene loads, and the start-up offer.

#include "engine/camera/Screen.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/shell/clock/TimeData.h"
#include "tests/game/ads/AdsFixture.h"

namespace adsfix {
namespace {

// The pick is random, so the test predicts it: it seeds the generator, draws a number itself,
// seeds it again and lets the manager draw the same number. This holds only while the manager's
// first draw is over the summed weights, 100 + 100.
TEST_F(AdsTest, BothNetworksReadyTheDrawPicksByWeight) {
    MakeManager();
    MakeButton(PlacementType::RewardGold);
    // Both must be ready before the first draw. With only one ready its weight alone would count,
    // and the prediction over 200 would be wrong.
    ASSERT_TRUE(Runner().RunUntil(
        [] {
            return AdsManager::GetAdsAdapter(AdsEngineType::VideoAds)
                       ->RewardedReady(PlacementType::RewardGold) &&
                   AdsManager::GetAdsAdapter(AdsEngineType::SlotAds)
                       ->RewardedReady(PlacementType::RewardGold);
        },
        3));
    IAdsAdapter* video = AdsManager::GetAdsAdapter(AdsEngineType::VideoAds);
    IAdsAdapter* slot = AdsManager::GetAdsAdapter(AdsEngineType::SlotAds);
    int videos = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Random::InitState(seed);
        const int r = Random::Range(0, 200);
        // The draw above moved the generator on; without the same seed again the manager would get
        // the next number.
        Random::InitState(seed);
        IAdsAdapter* picked = AdsManager::RandomReadyAdapter(PlacementType::RewardGold);
        // The video network owns the lower part of the range: a draw of 99 picks it, and a draw of
        // 100 picks the slot network.
        EXPECT_EQ(picked, r < 100 ? video : slot) << "draw " << r;
        videos += picked == video;
    }
    // Shows that the sixty seeds reached both sides of the boundary, so neither half of the rule
    // went untested.
    EXPECT_GT(videos, 0);
    EXPECT_LT(videos, 60);
}

TEST_F(AdsTest, OnlyTheReadyNetworkCountsAndAWeightOfNoneIsNeverPicked) {
    struct Case {
        const char* ready;
        int videoWeight, slotWeight;
        AdsEngineType expected;  // Invalid: nothing is picked
    };
    // In the last case the only ready network has weight 0 and the one with weight has failed, so
    // there is nothing to draw from.
    const Case cases[] = {
        {"SlotAds", 100, 100, AdsEngineType::SlotAds},
        {"VideoAds", 100, 100, AdsEngineType::VideoAds},
        {"VideoAds", 0, 100, AdsEngineType::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ready);
        // Clears the failure set for the case before. Without this the second case would have both
        // networks failing, as each call of OnlyNetwork disables the other one.
        Settings::ResetForTests();
        OnlyNetwork(c.ready);
        GameLogic::ResetConfig(
            {{"VideoAdsWeight", c.videoWeight}, {"SlotAdsWeight", c.slotWeight}});
        runner_.reset();
        runner_ = std::make_unique<HeadlessRunner>();
        MakeManager();
        MakeButton(PlacementType::VideoPlay);
        Runner().RunSeconds(2);
        // Repeated because the pick is random. If an unready network of equal weight were counted,
        // one draw would miss the mistake half the time, twenty draws about once in a million.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(AdsManager::RandomReadyAdapter(PlacementType::VideoPlay),
                      AdsManager::GetAdsAdapter(c.expected));
        }
    }
}

// The video network loads but weighs 0, and the slot network has the weight but fails. A loaded
// video alone is therefore not enough to end the wait.
TEST_F(AdsTest, NoPickableVideoWithinTwoSecondsShowsTheMessageAndFreesInput) {
    OnlyNetwork("VideoAds");
    GameLogic::ResetConfig({{"VideoAdsWeight", 0}, {"SlotAdsWeight", 100}});
    MakeManager();
    AdsLoader& button = MakeButton(PlacementType::RewardGold);
    Runner().RunSeconds(1.5);
    button.AdsClickCallback();
    // No frame has run since the click, so the lock has to be taken inside the callback itself.
    EXPECT_TRUE(GameLogic::OperationLock());
    // At 1.9 seconds the wait is still on and nothing may be said. The 0.2 seconds that follow
    // bring it to 2.1, just past the limit of two.
    Runner().RunSeconds(1.9);
    EXPECT_TRUE(messages.empty());
    Runner().RunSeconds(0.2);
    EXPECT_EQ(messages, std::vector<std::string>{"No video right now"});
    EXPECT_FALSE(GameLogic::OperationLock());
    EXPECT_FALSE(AdStage::IsShowingFullScreen());
}

// The button is pressed as soon as it appears, so load and wait start together. The video is ready
// at about 1.5 seconds, inside the two allowed.
TEST_F(AdsTest, AVideoReadyOneAndAHalfSecondsAfterThePressIsShownWithoutAMessage) {
    OnlyNetwork("VideoAds");
    Settings::Override("VideoAds.LoadLatency", "1.5");
    Settings::Override("Ads.HeadlessSeconds", "1");
    MakeManager();
    AdsLoader& button = MakeButton(PlacementType::RewardGold);
    button.AdsClickCallback();
    ASSERT_TRUE(Runner().RunUntil([] { return AdStage::IsShowingFullScreen(); }, 1.7));
    EXPECT_TRUE(messages.empty());
    ASSERT_NE(GameObject::Find("Countdown"), nullptr);
    EXPECT_EQ(GameObject::Find("Countdown")->GetComponent<Text>()->text, "Reward in 5 s");
    // Carries the clock past two seconds from the press and past the end of the one-second video,
    // so a time-out left running would show its message here.
    Runner().RunSeconds(2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(grants, std::vector<PlacementType>{PlacementType::RewardGold});
}

TEST_F(AdsTest, TheLobbyHidesTheBannerAndOneInterstitialIsShown) {
    // Exactly twice as tall as wide, the shape on which the game scene shows a banner.
    Screen::SetSize(1080, 2160);
    AdsManager& ads = MakeManager();
    Scene game(Constant::SceneGame);
    // Only the callback is called, with a Scene that carries the name; no scene is loaded.
    ads.LoadSceneFinishCallback(game);
    ASSERT_TRUE(Runner().RunUntil([] { return AdStage::BannerObject() != nullptr; }, 3));
    Runner().RunSeconds(2);
    // Both networks are asked for a banner and each answer is checked when it arrives. One is told
    // False and the other True, so a single banner goes up.
    EXPECT_TRUE(log_.Contains("ShowBanner Callback IsShow VideoAdsAdapter:False"));
    EXPECT_TRUE(log_.Contains("ShowBanner Callback IsShow SlotAdsAdapter:True"));

    Scene lobby(Constant::SceneLobby);
    ads.LoadSceneFinishCallback(lobby);
    Runner().RunFrames(1);
    // One frame after the lobby is reported the banner has to be gone, before any interstitial is
    // waited for.
    EXPECT_EQ(AdStage::BannerObject(), nullptr);
    ASSERT_TRUE(Runner().RunUntil([] { return AdStage::IsShowingFullScreen(); }, 3));
    EXPECT_EQ(AdStage::FullScreenObject()->Name(), "AdVideo");  // the video network's, first
    // An interstitial earns nothing, and its countdown does not promise a reward.
    ASSERT_NE(GameObject::Find("Countdown"), nullptr);
    EXPECT_EQ(GameObject::Find("Countdown")->GetComponent<Text>()->text, "Ends in 5 s");
    Settings::Override("Ads.HeadlessSeconds", "5");
    Runner().RunSeconds(1);
    // Both networks were asked here too. One answer is refused and one accepted, which keeps a
    // second interstitial from following the first.
    EXPECT_TRUE(log_.Contains("ShowInterstitial Callback IsShow False"));
    EXPECT_TRUE(log_.Contains("ShowInterstitial Callback IsShow True"));
    Screen::ResetToDefaults();
}

// The two networks race for one interstitial: the ad that loads first is shown, and the other
// network's, loading after that one has gone, never comes up as a second one in a row.
TEST_F(AdsTest, OneInterstitialComesUpEvenWhenTheOtherNetworkLoadsAfterItHasGone) {
    Settings::Override("Ads.HeadlessSeconds", "1");
    Settings::Override("VideoAds.LoadLatency", "0.2");
    Settings::Override("SlotAds.LoadLatency", "3");
    AdsManager& ads = MakeManager();
    ads.ShowInterstitial();
    int cameUp = 0;
    bool up = false;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Runner().RunFrames(1);
        const bool now = AdStage::IsShowingFullScreen();
        cameUp += now && !up;
        up = now;
    }
    EXPECT_EQ(cameUp, 1) << "full-screen ads in a row";
}

// 1920 / 1080 is about 1.78 and gets no banner; 2160 / 1080 is exactly 2 and gets one, so the
// limit itself counts as tall enough.
TEST_F(AdsTest, TheGameSceneShowsABannerOnlyOnScreensTwiceAsTallAsWide) {
    struct Case {
        int width, height;
        bool banner;
    };
    for (const Case c : {Case{1080, 1920, false}, Case{1080, 2160, true}}) {
        SCOPED_TRACE(c.height);
        runner_.reset();
        runner_ = std::make_unique<HeadlessRunner>();
        Screen::SetSize(c.width, c.height);
        // The log runs on from round to round, so lines from the previous size must not answer for
        // this one.
        log_.Clear();
        AdsManager& ads = MakeManager();
        Scene game(Constant::SceneGame);
        ads.LoadSceneFinishCallback(game);
        Runner().RunSeconds(2);
        EXPECT_EQ(log_.Contains("VideoAdsAdapter ShowBanner..."), c.banner);
        EXPECT_EQ(AdStage::BannerObject() != nullptr, c.banner);
    }
    Screen::ResetToDefaults();
}

TEST_F(AdsTest, StartUpOfferWaitsForTheLaunchAndOffersGoldOnlyWhenDue) {
    // Not due: an interstitial instead of the dialog.
    int dialogs = 0;
    Connection opened = EngineProxy::OnOpenDialog.Subscribe(
        [&](DialogType t) { dialogs += t == DialogType::RewardGold; });
    PlayerPrefs::SetInt(PersistData::RewardGoldTimeKey, GameLogic::TimeData().GetCurrentSeconds());
    MakeManager();
    Runner().RunSeconds(1);
    EXPECT_FALSE(log_.Contains("ShowInterstitial Callback"));
    GameLogic::SetLunachGame(true);
    Runner().RunSeconds(2);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(log_.Contains("ShowInterstitial Callback IsShow False"));

    // Due, but no network for 5 s: nothing, even when it comes back later.
    runner_.reset();
    runner_ = std::make_unique<HeadlessRunner>();
    PlayerPrefs::DeleteKey(PersistData::RewardGoldTimeKey);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    MakeManager();
    Runner().RunSeconds(5.1);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Runner().RunSeconds(1);
    EXPECT_EQ(dialogs, 0);

    // Due and reachable, but the offer is switched off (the automated player answers none):
    // nothing stands in the way, and the lobby's interstitial comes as when it is not due.
    runner_.reset();
    runner_ = std::make_unique<HeadlessRunner>();
    log_.Clear();
    Settings::Override("Ads.StartupOffer", "false");
    MakeManager();
    Runner().RunSeconds(2);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(log_.Contains("ShowInterstitial Callback IsShow False"));
    Settings::Override("Ads.StartupOffer", "true");

    // Due and reachable: the dialog at once.
    runner_.reset();
    runner_ = std::make_unique<HeadlessRunner>();
    MakeManager();
    Runner().RunFrames(2);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(AdsTest, WithoutANetworkNoAdLoadsOrShowsAndAVideoAskedForTimesOut) {
    // A returning player (gold not due) on a device without a network: the start-up advert,
    // the lobby's interstitial and the game's banner are asked for and never come.
    Screen::SetSize(1080, 2160);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    PlayerPrefs::SetInt(PersistData::RewardGoldTimeKey, GameLogic::TimeData().GetCurrentSeconds());
    AdsManager& ads = MakeManager();
    GameLogic::SetLunachGame(true);
    Scene game(Constant::SceneGame);
    ads.LoadSceneFinishCallback(game);
    Runner().RunSeconds(3);
    EXPECT_TRUE(log_.Contains("VideoAdsAdapter ShowInterstitial ErrorCallback"));
    EXPECT_TRUE(log_.Contains("SlotAdsAdapter ShowInterstitial OnAdFailedToLoad Network error"));
    EXPECT_TRUE(log_.Contains("SlotAdsAdapter ShowBanner OnAdFailedToLoad Network error"));
    EXPECT_FALSE(log_.Contains("Callback IsShow"));
    EXPECT_FALSE(AdStage::IsShowingFullScreen());
    EXPECT_EQ(AdStage::BannerObject(), nullptr);

    // A video button pressed anyway: nothing is ready, the player gets the game's message and
    // the input comes back.
    AdsLoader& button = MakeButton(PlacementType::RewardGold);
    Runner().RunSeconds(2);
    button.AdsClickCallback();
    Runner().RunSeconds(2.1);
    EXPECT_EQ(messages, std::vector<std::string>{"No video right now"});
    EXPECT_FALSE(GameLogic::OperationLock());
    EXPECT_FALSE(AdStage::IsShowingFullScreen());
    EXPECT_TRUE(grants.empty());
    Screen::ResetToDefaults();
}

TEST_F(AdsTest, ANetworkLostWhileAVideoLoadsLeavesNothingReady) {
    MakeManager();
    MakeButton(PlacementType::ReliveGame);
    Runner().RunSeconds(0.5);  // both loads are out
    // The loads began online and are still out, so this tests a failure on the way, not a refusal
    // at the start.
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    Runner().RunSeconds(2);
    // Two seconds are ample for a load, so null means that both failed and not that they are late.
    EXPECT_EQ(AdsManager::RandomReadyAdapter(PlacementType::ReliveGame), nullptr);

    // Back online, the next appearance of a button loads again.
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // A new button for the same placement; the earlier failure must not keep it from loading
    // again.
    MakeButton(PlacementType::ReliveGame);
    Runner().RunSeconds(2);
    // Either network will do, since both may load and the pick between them is random.
    EXPECT_NE(AdsManager::RandomReadyAdapter(PlacementType::ReliveGame), nullptr);
}

}  // namespace
}  // namespace adsfix
