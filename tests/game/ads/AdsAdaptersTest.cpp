// The rewarded grants and what each network's adapter makes of its SDK's answers: skips,
// reward types, the music while an ad plays, the analytics, the banner's size.

#include "engine/camera/Screen.h"
#include "engine/core/MainThread.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "game/ads/SlotAdsAdapter.h"
#include "game/shell/switching/MusicHold.h"
#include "tests/game/ads/AdsFixture.h"

namespace adsfix {
namespace {

// All lives are spent first, so the switch to the game scene has to come from the reward. The
// count must still be 0 afterwards: the reward starts the level without adding a life.
TEST_F(AdsTest, AFinishedVideoPlayStartsTheHeldLevelWithoutALife) {
    OnlyNetwork("VideoAds");
    std::vector<std::string> scenes;
    Connection switched =
        EngineProxy::OnSwitchScene.Subscribe([&](const std::string& s) { scenes.push_back(s); });
    GameLogic::PersistData().SpendLife(GameLogic::PersistData().Life());
    MakeManager();
    AdsLoader& button = MakeButton(PlacementType::VideoPlay);
    // One second is enough for the load started by the button to finish, so the click finds a
    // video ready.
    Runner().RunSeconds(1);
    button.AdsClickCallback();
    Runner().RunFrames(3);
    EXPECT_EQ(scenes, std::vector<std::string>{Constant::SceneGame});
    EXPECT_EQ(GameLogic::PersistData().Life(), 0);
    EXPECT_EQ(Events("ad_offer"), 1);
    EXPECT_EQ(Events("ad_complete"), 1);
}

// The button asks for gold, but the override gives the gold unit the reward name ReliveGame. The
// single grant recorded must carry that name's placement, not the button's.
TEST_F(AdsTest, ASlotRewardNamedReliveGameGrantsTheReviveWhicheverUnitPlayedIt) {
    OnlyNetwork("SlotAds");
    Settings::Override("SlotAds.Units", "roost-slot/reward-gold:rewarded:ReliveGame");
    MakeManager();
    AdsLoader& button = MakeButton(PlacementType::RewardGold);
    Runner().RunSeconds(1.5);
    button.AdsClickCallback();
    Runner().RunFrames(4);
    EXPECT_EQ(grants, std::vector<PlacementType>{PlacementType::ReliveGame});
    // The other rewarded units are not hosted: errors, and never ready.
    AdsManager::LoadRewarded(PlacementType::VideoPlay);
    Runner().RunFrames(3);
    EXPECT_TRUE(log_.Contains(
        "SlotAdsAdapter HandleRewardedAdFailedToLoad Invalid ad unit id 'roost-slot/video-play'",
        LogType::Error));
    EXPECT_FALSE(
        AdsManager::GetAdsAdapter(AdsEngineType::SlotAds)->RewardedReady(PlacementType::VideoPlay));
}

// Both networks go through the same script within one test, so the fixture's set-up and clean-up
// do not run between them. Settings, analytics, grants and engine are renewed by hand in each
// round.
TEST_F(AdsTest, ASkippedVideoGrantsNothingAndSendsTheSkip) {
    for (const char* network : {"VideoAds", "SlotAds"}) {
        SCOPED_TRACE(network);
        Settings::ResetForTests();
        Analytics::Reset();
        grants.clear();
        OnlyNetwork(network);
        Settings::Override(std::string(network) + ".Viewer", "skip");
        // The old runner is destroyed before the new one is built. A plain assignment would build
        // the new one first, and two would exist for a moment.
        runner_.reset();
        runner_ = std::make_unique<HeadlessRunner>();
        MakeManager();
        AdsLoader& button = MakeButton(PlacementType::RewardGold);
        Runner().RunSeconds(1.5);
        // Read just before the click and compared as a difference, so the test does not depend on
        // what the player owned before.
        const int gold = GameLogic::PersistData().Gold();
        button.AdsClickCallback();
        Runner().RunFrames(4);
        EXPECT_FALSE(AdStage::IsShowingFullScreen());
        EXPECT_TRUE(grants.empty());
        EXPECT_EQ(GameLogic::PersistData().Gold(), gold);
        // Only the video network reports skips to the analytics.
        EXPECT_EQ(Events("ad_skip"), std::string(network) == "VideoAds" ? 1 : 0);
        EXPECT_EQ(Events("ad_complete"), 0);
    }
}

// Four rounds, each network with the music on and off. The hold must silence the music during the
// video and then give back whichever choice was set.
TEST_F(AdsTest, AWatchedGoldVideoGrantsOnceAndRestsTheMusicWithoutTouchingThePlayersChoice) {
    for (const char* network : {"VideoAds", "SlotAds"}) {
        for (const bool musicOn : {true, false}) {
            SCOPED_TRACE(std::string(network) + (musicOn ? " music on" : " music off"));
            Settings::ResetForTests();
            Analytics::Reset();
            grants.clear();
            OnlyNetwork(network);
            // A video of one second stays up long enough to look at the music while it plays.
            Settings::Override("Ads.HeadlessSeconds", "1");
            runner_.reset();
            runner_ = std::make_unique<HeadlessRunner>();
            GameLogic::PersistData().SetMusicOnOff(musicOn);
            MakeManager();
            AdsLoader& button = MakeButton(PlacementType::RewardGold);
            Runner().RunSeconds(1.5);
            const int gold = GameLogic::PersistData().Gold();
            button.AdsClickCallback();
            ASSERT_TRUE(Runner().RunUntil([] { return AdStage::IsShowingFullScreen(); }, 0.2));
            Runner().RunFrames(2);
            // The music rests, but the player's choice is neither changed nor stored: a game
            // killed now starts the next time with the music as the player had it.
            EXPECT_TRUE(MusicHold::IsHeld());
            // False in all four rounds while the hold lasts, even where the player has the music
            // on.
            EXPECT_FALSE(MusicHold::MusicWanted());
            EXPECT_EQ(GameLogic::PersistData().IsOpenMusic(), musicOn);
            // The default of 1 means a missing key reads as music on, so the rounds with music off
            // pass only if a 0 is really stored.
            EXPECT_EQ(PlayerPrefs::GetInt(PersistData::IsOpenMusicKey, 1), musicOn ? 1 : 0);
            ASSERT_TRUE(Runner().RunUntil([] { return !AdStage::IsShowingFullScreen(); }, 2));
            Runner().RunFrames(2);
            EXPECT_FALSE(MusicHold::IsHeld());
            EXPECT_EQ(MusicHold::MusicWanted(), musicOn);
            EXPECT_EQ(GameLogic::PersistData().IsOpenMusic(), musicOn);
            // Comparing the whole list also fails on a second grant of the same reward.
            EXPECT_EQ(grants, std::vector<PlacementType>{PlacementType::RewardGold});
            EXPECT_EQ(GameLogic::PersistData().Gold(), gold + 100);
        }
    }
}

TEST_F(AdsTest, WhileAnAdIsUpItTakesEveryTouch) {
    OnlyNetwork("VideoAds");
    // Three seconds keep the ad on screen while the hit test is made.
    Settings::Override("Ads.HeadlessSeconds", "3");
    MakeManager();
    AdsLoader& button = MakeButton(PlacementType::RewardGold);
    Runner().RunSeconds(1);
    button.AdsClickCallback();
    Runner().RunFrames(2);
    ASSERT_TRUE(AdStage::IsShowingFullScreen());
    GameObject* hit = EventSystem::current()->RaycastTop({360, 300});
    // Checked first because two null pointers would pass the comparison below.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, AdStage::FullScreenObject());
}

// ShowRewarded is called on the adapter itself, so the buttons' own click handling plays no part.
// The buttons are made only to have both placements loaded.
TEST_F(AdsTest, AVideoAskedForWhileAnotherPlaysIsNotShownButStillOffered) {
    OnlyNetwork("VideoAds");
    Settings::Override("Ads.HeadlessSeconds", "3");
    MakeManager();
    MakeButton(PlacementType::RewardGold);
    MakeButton(PlacementType::VideoPlay);
    Runner().RunSeconds(1);
    IAdsAdapter* video = AdsManager::GetAdsAdapter(AdsEngineType::VideoAds);
    video->ShowRewarded(PlacementType::RewardGold);
    Runner().RunFrames(1);
    video->ShowRewarded(PlacementType::VideoPlay);
    Runner().RunFrames(2);
    EXPECT_EQ(Events("ad_offer"), 2);
    // Two offers but one start: the second request never began to play. Its video is not used up
    // either, and is still ready below.
    EXPECT_EQ(Events("ad_start"), 1);
    EXPECT_TRUE(video->RewardedReady(PlacementType::VideoPlay));
}

TEST_F(AdsTest, TheFirstSlotBannerIsAsWideAsTheSafeArea) {
    Screen::SetSize(1080, 2340);
    // The safe area is narrower than the screen, 960 against 1080 pixels, so a banner sized from
    // the full width would fail.
    Screen::SetSafeArea({0, 0, 960, 2200});
    MakeManager();
    auto* slot = static_cast<SlotAdsAdapter*>(AdsManager::GetAdsAdapter(AdsEngineType::SlotAds));
    slot->ShowBanner([] { return true; });
    ASSERT_NE(slot->Banner(), nullptr);
    // The banner's width is in scaled units and the cast drops any fraction. At a pixel scale of
    // 3, for example, 960 pixels give 320, where the full screen would give 360.
    EXPECT_EQ(slot->Banner()->Size().width, static_cast<int>(960 / Screen::PixelScale()));
    // The fixture's destructor does not touch the screen, so the size is put back here.
    Screen::ResetToDefaults();
}

}  // namespace
}  // namespace adsfix
