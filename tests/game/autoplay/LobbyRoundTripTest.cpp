// The whole way round as a new player goes it, through real taps: the game opens in the lobby,
// level 1 is picked on the map, the automated player wins it, Home leads back to the lobby and
// the map shows level 2 unlocked and level 1's stars.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameBoot.h"
#include "game/autoplay/Autoplayer.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/scenes/LobbyScene.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "game/shell/startup/InitData.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/dialogs/DialogTemplates.h"
#include "game/ui/hud/HudTemplates.h"
#include "game/ui/map/LevelScrollView.h"
#include "game/ui/map/LevelStart.h"
#include "game/ui/map/LevelStep.h"
#include "services/remoteconfig/RemoteConfig.h"
#include "services/settings/Settings.h"
#include "tests/testkit/Taps.h"
#include "tests/testkit/TestKit.h"

namespace {

class LobbyRoundTripTest : public EngineTest {
protected:
    LobbyRoundTripTest() {
        // No time server: the device's clock at once, with no name for a resolver to look up
        // (one that does not answer takes seconds).
        Settings::Override("Constant.TimeServer", "");
        RemoteConfig::Reset();
        RemoteConfig::SetLatency(0);
    }
    ~LobbyRoundTripTest() override {
        Settings::ResetForTests();
        RemoteConfig::Reset();
    }

    static bool InScene(const char* name) {
        return SceneManager::ActiveScene().Name() == name && !GameLogic::OperationLock();
    }
    // The map button of a level in a cell on show, or nullptr.
    static LevelStart* MapButton(int level) {
        GameObject* list = GameObject::Find(LobbyScene::NameLevelList);
        if (!list) return nullptr;
        for (auto [index, cell] : list->GetComponent<LevelScrollView>()->VisibleCells()) {
            for (LevelStep* step : cell->GetComponent<LevelRowItem>()->levelStepArray) {
                if (step->LevelID == level) return step->levelStart;
            }
        }
        return nullptr;
    }
    // Closes whatever dialog start-up offered (the free gold), with its own close button.
    void CloseOffers() {
        GameObject* layer = GameObject::Find("DialogCanvas");
        auto* dialogs = layer ? layer->GetComponent<DialogCanvas>() : nullptr;
        while (dialogs && dialogs->HasOpenDialog()) {
            GameObject* close = Hud::FindBelow(*dialogs->currentDialog.back().Get(),
                                               DialogTemplates::NameCloseButton);
            ASSERT_NE(close, nullptr);
            taps::Tap(Runner(), *close);
            Runner().RunSeconds(0.6);
        }
    }
};

TEST_F(LobbyRoundTripTest, ALevelWonFromTheMapShowsOnTheMapBackInTheLobby) {
    ASSERT_TRUE(GameBoot::Start(std::nullopt));
    ASSERT_TRUE(Runner().RunUntil(
        [] {
            return InScene(Constant::SceneLobby) && GameLogic::isLunachGame() &&
                   GameObject::Find("GameImmortal") && !GameObject::Find("GameLunach");
        },
        10));
    Runner().RunSeconds(3);  // whatever start-up offers comes up
    CloseOffers();

    LevelStart* first = MapButton(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LevelImg->color, LevelStart::CurrentTint);
    taps::Tap(Runner(), first->gameObject());
    ASSERT_TRUE(Runner().RunUntil([] { return InScene(Constant::SceneGame); }, 10));
    EXPECT_EQ(GameLogic::PersistData().Life(), PersistData::MaxLifeNum - 1);

    auto* player = GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    ASSERT_TRUE(Runner().RunUntil([&] { return player->Finished(); }, 900));
    ASSERT_TRUE(player->Won());
    ASSERT_TRUE(Runner().RunUntil([] { return GameObject::Find(Constant::SuccessPage); }, 20));
    Runner().RunSeconds(3);  // the stars come up
    GameObject* home =
        Hud::FindBelow(*GameObject::Find(Constant::SuccessPage), Hud::NameHomeButton);
    ASSERT_NE(home, nullptr);
    taps::Tap(Runner(), *home);
    ASSERT_TRUE(Runner().RunUntil([] { return InScene(Constant::SceneLobby); }, 10));
    Runner().RunSeconds(1);
    CloseOffers();

    LevelStart* second = MapButton(2);
    first = MapButton(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second->LevelImg->color, LevelStart::CurrentTint);
    EXPECT_TRUE(second->GetComponent<Button>()->interactable());
    EXPECT_EQ(first->LevelImg->color, LevelStart::PlayedTint);
    const int stars = GameLogic::PersistData().GetLevelStar(1);
    ASSERT_GT(stars, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first->StarObj[i]->color, i < stars ? LevelStart::StarTint : Color::White()) << i;
}

}  // namespace
