#pragma once
// The message layer: shows one short text for two seconds; texts that come while one shows are
// dropped.

#include <string>

#include "engine/core/Component.h"
#include "game/shell/language/LanguageType.h"

class GameObject;
class Text;

class PopupMessage : public Component {
public:
    GameObject* popup = nullptr;
    Text* popupText = nullptr;
    bool isShowing = false;

    // Raises the message of a key of the language table; nothing when the table has no text.
    static void ShowText(LanguageType key);

    void PopupMessageCallback(const std::string& msg);
    Task WaitForHide();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
