// The lobby's rewarded videos through real taps: the add-gold button's dialog gives 100 gold
// for a watched video, and the no-life dialog's video starts the level without a life.

#include "engine/core/ObjectTemplate.h"
#include "game/CompositionRoot.h"
#include "game/ads/AdsManager.h"
#include "game/core/DataCenter.h"
#include "game/ui/dialogs/DialogTemplates.h"
#include "services/ads/AdStage.h"
#include "services/analytics/Analytics.h"
#include "services/time/TimeSync.h"
#include "tests/game/ui/lobby/LobbyFixture.h"

namespace lobbyfix {
namespace {

class LobbyVideosTest : public LobbyTest {
protected:
    LobbyVideosTest() {
        GameLogic::TimeData().SyncTime(TimeSync::DeviceTime());
        RegisterGameContent();
        Analytics::Reset();
        GameObject* layer = GameObject::Instantiate("Persistent/DialogCanvas");
        GameObject::DontDestroyOnLoad(layer);
        GameObject* ads = GameObject::Create("Ads");
        ads->AddComponent<AdsManager>();
        GameObject::DontDestroyOnLoad(ads);
    }
    ~LobbyVideosTest() override { Analytics::Reset(); }

    // Opens the lobby and lets the interstitial of its loading come and go.
    void Lobby() {
        OpenLobby();
        Runner().RunSeconds(2.5);
        ASSERT_FALSE(AdStage::IsShowingFullScreen());
    }
    GameObject* VideoButtonOfTheDialog() {
        GameObject* mask = GameObject::Find("Mask");
        return mask ? Hud::FindBelow(*mask, DialogTemplates::NameVideoButton) : nullptr;
    }
    void WatchTheVideo() {
        GameObject* video = VideoButtonOfTheDialog();
        ASSERT_NE(video, nullptr);
        Tap(*video);
        ASSERT_TRUE(Runner().RunUntil([] { return AdStage::IsShowingFullScreen(); }, 3));
        ASSERT_TRUE(Runner().RunUntil([] { return !AdStage::IsShowingFullScreen(); }, 3));
        Runner().RunFrames(3);
    }
};

TEST_F(LobbyVideosTest, TheAddGoldButtonGivesAHundredGoldForAWatchedVideo) {
    Store(5, 30, 4);
    Lobby();
    Tap(Named(LobbyScene::NameAddGoldButton));
    ASSERT_TRUE(Runner().RunUntil([&] { return VideoButtonOfTheDialog() != nullptr; }, 2));
    Runner().RunSeconds(1.5);  // the dialog's button has loaded its video
    WatchTheVideo();
    EXPECT_EQ(GameLogic::PersistData().Gold(), 130);
    EXPECT_EQ(VideoButtonOfTheDialog(), nullptr);  // the dialog closed
    int completes = 0;
    for (const auto& e : Analytics::Pending()) {
        for (const auto& [key, value] : e.parameters)
            completes += e.name == "ad_complete" && key == "placement" && value == "RewardGold";
    }
    EXPECT_LE(completes, 1);  // one network's video, or the other's (which sends none)
}

TEST_F(LobbyVideosTest, TheNoLifeVideoStartsTheChosenLevelWithoutALife) {
    Store(0, 0, 4);
    Lobby();
    Tap(Named(LobbyScene::NamePlayButton));
    ASSERT_TRUE(Runner().RunUntil([&] { return VideoButtonOfTheDialog() != nullptr; }, 2));
    Runner().RunSeconds(1.5);
    scenes.clear();
    WatchTheVideo();
    EXPECT_EQ(scenes, std::vector<std::string>{Constant::SceneGame});
    EXPECT_EQ(GameLogic::PersistData().Life(), 0);
}

}  // namespace
}  // namespace lobbyfix
