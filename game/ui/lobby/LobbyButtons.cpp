#include "game/ui/lobby/LobbyButtons.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/dialogs/PopupMessage.h"
#include "game/shell/state/PersistData.h"

void StartGame::PlayGameCallback() {
    GameLogic::StartWithLife(GameLogic::PersistData().HighestLevel());
}

void GoldPlayBtn::Start() {
    if (priceTxt) priceTxt->text = std::to_string(GameLogic::ConfigData().GoldPlayValue());
}

void GoldPlayBtn::GoldPlayClickCallback() {
    // The level stays the one the failed start chose.
    if (GameLogic::PersistData().SpendGold(GameLogic::ConfigData().GoldPlayValue())) {
        GameLogic::StartGame();
    } else {
        PopupMessage::ShowText(LanguageType::GoldNotEnoughDescription);
    }
}

void AddGoldBtn::ClickAddGoldCallback() {
    if (AdsManager::HaveUsableAdapter()) {
        EngineProxy::OpenDialog(DialogType::RewardGold);
    } else {
        PopupMessage::ShowText(LanguageType::NetworkBreakDescription);
    }
}

void OpenSettings::ClickSettingsCallback() {
    EngineProxy::OpenDialog(DialogType::Settings);
}

void CloseDialog::CloseClickCallback() {
    EngineProxy::CloseDialog();
}

void QuitGame::QuitClickCallback() {
    Debug::Log("The player quit from the lobby");
    Application::Quit();
}

void ShareGame::ShareGameCallback() {
    PopupMessage::ShowText(LanguageType::DevelopmentDescription);
}

void GiveStar::GiveStarCallback() {
    PopupMessage::ShowText(LanguageType::DevelopmentDescription);
}
