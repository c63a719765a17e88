/*
 * Carries out the delayed presses of the lobby's buttons by calling the game's shared services,
 * which start levels, open and close dialogs or reach the platform. The buttons share no state:
 * the highest level, the price and the page's address are read afresh at each press. Where a press
 * cannot do its work, a popup gives the reason.
 */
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
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"
#include "services/device/NativeShare.h"
#include "services/settings/Settings.h"

void StartGame::PlayGameCallback() {
    GameLogic::StartWithLife(GameLogic::PersistData().HighestLevel());
}

void GoldPlayBtn::Start() {
    if (priceTxt) priceTxt->text = std::to_string(GameLogic::ConfigData().GoldPlayValue());
}

// Spending comes first and its result decides: StartGame runs only once SpendGold has returned
// true, otherwise the popup appears and no level starts.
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
    const std::string page = Settings::Get(GamePageKey);
    // When Compose yields no text, the fixed name takes its place, so the message still holds a
    // name, a space and the page.
    const std::string message =
        ShowLanguage::Compose(LanguageType::ShareGameDescription, {}).value_or("Roost") + " " +
        page;
    // The early return keeps the clipboard and its popup for platforms without a sheet.
    if (NativeShare::HasSheet()) {
        NativeShare::Share(message, page);
        return;
    }
    if (Application::SetClipboardText(message)) {
        Debug::Log("Share: the message is on the clipboard");
        PopupMessage::ShowText(LanguageType::ShareCopiedDescription);
    } else {
        PopupMessage::ShowText(LanguageType::LoadErrorDescription);
    }
}

void GiveStar::GiveStarCallback() {
    if (!Application::OpenURL(Settings::Get(GamePageKey)))
        PopupMessage::ShowText(LanguageType::LoadErrorDescription);
}
