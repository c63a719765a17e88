#include "game/ui/result/ResultButtons.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/input/DelayClick.h"

namespace {

int PlayedLevel() {
    return GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
}

// Starts the level now in DataCenter with one life, or offers lives when none is left.
void StartWithLife() {
    if (GameLogic::PersistData().SpendLife(1)) {
        GameLogic::StartGame();
    } else {
        EngineProxy::OpenDialog(DialogType::RewardLife);
    }
}

}  // namespace

void DelayClickAction::OnEnable() {
    auto* delay = GetComponent<DelayClick>();
    if (!delay) {
        Debug::LogWarning("{0} has no DelayClick to act on", gameObject().Name());
        return;
    }
    click_ = delay->OnDelayClick.Subscribe(this, [this] { DelayedClick(); });
}

void DelayClickAction::OnDisable() {
    click_.Disconnect();
}

void NextLevel::Start() {
    currentLevel = PlayedLevel();
}

void NextLevel::ClickNextCallback() {
    const int next = currentLevel + 1;
    if (GameLogic::PersistData().HighestLevel() >= next) {
        // Set before the life check, so that lives got from the dialog play the next level.
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, next);
        StartWithLife();
        return;
    }
    if (auto text = GameLogic::LanguageData().GetLangugeString(LanguageType::LevelLimitDescription))
        EngineProxy::PopupMessage(*text);
}

void RestartGame::Start() {
    currentLevel = PlayedLevel();
}

void RestartGame::ClickRestartCallback() {
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, currentLevel);
    StartWithLife();
}

void GiveUpRelive::GiveUpClickCallback() {
    if (::LevelRuntime* runtime = GameLogic::LevelRuntime())
        runtime->SwitchState(GameState::GameOver);
    EngineProxy::ShowUI(Constant::FailurePage);
    EngineProxy::HideUI(Constant::ReliveStrip);
}

void GotoLobby::ClickGotoLobby() {
    EngineProxy::SwichScene(Constant::SceneLobby);
}

void BackLobby::OnEnable() {
    if (auto* button = GetComponent<Button>())
        click_ = button->onClick.Connect([this] { ExitGame(); });
}

void BackLobby::OnDisable() {
    click_.Disconnect();
}

void BackLobby::ExitGame() {
    EngineProxy::SwichScene(Constant::SceneLobby);
}
