#pragma once
// The lobby scene as the player finds it, opened over a stored player state, with a record of
// the scene switches, dialogs and messages its buttons ask for.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/scenes/LobbyScene.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/hud/HudTemplates.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/Taps.h"
#include "tests/testkit/TestKit.h"

namespace lobbyfix {

class LobbyTest : public EngineTest {
protected:
    LobbyTest() {
        // The clock start-up would have set.
        GameLogic::TimeData().SyncTime(TimeSync::DeviceTime());
        subs_.push_back(EngineProxy::OnSwitchScene.Subscribe(
            [this](const std::string& scene) { scenes.push_back(scene); }));
        subs_.push_back(EngineProxy::OnOpenDialog.Subscribe(
            [this](DialogType type) { dialogs.push_back(type); }));
        subs_.push_back(EngineProxy::OnPopupMessage.Subscribe(
            [this](const std::string& text) { messages.push_back(text); }));
        Store(5, 0, 1);
    }
    // Stores the player's state and reads it afresh, as a new launch would.
    static void Store(int lives, int gold, int highest, const std::string& stars = "") {
        PlayerPrefs::SetInt(PersistData::LifeKey, lives);
        PlayerPrefs::SetInt(PersistData::FillLifeTimeKey,
                            GameLogic::TimeData().GetCurrentSeconds());
        PlayerPrefs::SetInt(PersistData::GoldKey, gold);
        PlayerPrefs::SetInt(PersistData::HighestLevelKey, highest);
        PlayerPrefs::SetString(PersistData::LevelStarKey, stars);
        GameLogic::PersistData() = PersistData();
    }

    GameObject& OpenLobby() {
        LobbyScene::Register();
        SceneManager::LoadScene(Constant::SceneLobby);
        Runner().RunFrames(3);
        GameObject* canvas = GameObject::Find(LobbyScene::NameCanvas);
        EXPECT_NE(canvas, nullptr);
        return *canvas;
    }
    GameObject& Named(const char* name) {
        GameObject* canvas = GameObject::Find(LobbyScene::NameCanvas);
        GameObject* o = canvas ? Hud::FindBelow(*canvas, name) : nullptr;
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void Tap(GameObject& o) { taps::Tap(Runner(), o); }

    std::vector<std::string> scenes;
    std::vector<DialogType> dialogs;
    std::vector<std::string> messages;

private:
    // Declared after the vectors, so it is destroyed before the vectors its handlers write to.
    std::vector<Connection> subs_;
};

}  // namespace lobbyfix
