/*
 * Carries out the clicks that leave a level or its result page. The played level's number is read
 * from the data center in Start and kept, so the click handlers work from that copy. Starting a
 * level goes through StartWithLife, while the other moves switch scenes, pages or dialogs through
 * EngineProxy.
 */
#include "game/ui/result/ResultButtons.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/buttons/DelayClick.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/dialogs/PopupMessage.h"
#include "game/shell/state/PersistData.h"

namespace {

int PlayedLevel() {
    return GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
}

}  // namespace

void NextLevel::Start() {
    currentLevel = PlayedLevel();
}

void NextLevel::ClickNextCallback() {
    const int next = currentLevel + 1;
    // After level 7, next is 8: it starts only if the highest level is at least 8.
    if (GameLogic::PersistData().HighestLevel() >= next) {
        GameLogic::StartWithLife(next);
        return;
    }
    PopupMessage::ShowText(LanguageType::LevelLimitDescription);
}

void RestartGame::Start() {
    currentLevel = PlayedLevel();
}

void RestartGame::ClickRestartCallback() {
    GameLogic::StartWithLife(currentLevel);
}

void GiveUpRelive::GiveUpClickCallback() {
    // Without a running level there is no state to switch, but the pages still change places.
    if (::LevelRuntime* runtime = GameLogic::LevelRuntime())
        runtime->SwitchState(GameState::GameOver);
    EngineProxy::ShowUI(Constant::FailurePage);
    EngineProxy::HideUI(Constant::ReliveStrip);
}

void GotoLobby::ClickGotoLobby() {
    EngineProxy::SwichScene(Constant::SceneLobby);
}

void BackLobby::OnEnable() {
    // Connected on enable and dropped on disable, so showing the button again doesn't stack a
    // second handler.
    if (auto* button = GetComponent<Button>())
        click_ = button->onClick.Connect([this] { ExitGame(); });
}

void BackLobby::OnDisable() {
    click_.Disconnect();
}

void LeaveLevel::LeaveClickCallback() {
    EngineProxy::CloseDialog();
    EngineProxy::SwichScene(Constant::SceneLobby);
}

void BackLobby::ExitGame() {
    EngineProxy::OpenDialog(DialogType::LeaveLevel);
}
