#include "game/shell/language/ShowLanguage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"

bool ShowLanguage::Show(LanguageType t) {
    Text* label = GetComponent<Text>();
    if (!label) return false;
    std::optional<std::string> text = GameLogic::LanguageData().GetLangugeString(t);
    if (!text) return false;
    label->SetText(std::move(*text));
    return true;
}

void ShowLanguage::Start() {
    if (startSet) Show(type);
}

void ShowLanguage::SetLanguageType(LanguageType t) {
    type = t;
    if (Show(t)) startSet = false;
}
