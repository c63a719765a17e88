/*
 * Shows one message at a time. The event callback claims isShowing and sets the text, then the
 * WaitForHide task shows the popup, hides it after the wait and gives the flag back.
 */
#include "game/shell/dialogs/PopupMessage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"

void PopupMessage::Awake() {
    if (popup) popup->SetActive(false);
}

void PopupMessage::OnEnable() {
    EngineProxy::OnPopupMessage.Add(this, &PopupMessage::PopupMessageCallback);
}

void PopupMessage::OnDisable() {
    EngineProxy::OnPopupMessage.Remove(this, &PopupMessage::PopupMessageCallback);
}

void PopupMessage::PopupMessageCallback(const std::string& msg) {
    if (isShowing) return;
    // Set before the task starts, so another message raised during the wait is turned away above.
    isShowing = true;
    if (popupText) popupText->SetText(msg);
    StartTask(WaitForHide());
}

Task PopupMessage::WaitForHide() {
    if (popup) popup->SetActive(true);
    co_await WaitForSeconds(2);
    if (popup) popup->SetActive(false);
    isShowing = false;
}

void PopupMessage::ShowText(LanguageType key) {
    if (auto text = GameLogic::LanguageData().GetLangugeString(key))
        EngineProxy::PopupMessage(*text);
}
