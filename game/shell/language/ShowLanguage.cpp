#include "game/shell/language/ShowLanguage.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"

std::optional<std::string> ShowLanguage::Compose(LanguageType t,
                                                 const std::vector<std::string>& values) {
    std::optional<std::string> text = GameLogic::LanguageData().GetLangugeString(t);
    if (!text || values.empty()) return text;
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const std::string& v : values) store.push_back(v);
    try {
        return fmt::vformat(*text, store);
    } catch (const fmt::format_error& e) {
        Debug::LogWarning("ShowLanguage: the text of {0} is not a format for {1} values ({2})",
                          LanguageTypeName(t), values.size(), e.what());
        return text;
    }
}

bool ShowLanguage::Show(LanguageType t) {
    Text* label = GetComponent<Text>();
    TextMesh* mesh = label ? nullptr : GetComponent<TextMesh>();
    if (!label && !mesh) return false;
    std::optional<std::string> text = Compose(t, args);
    if (!text) return false;
    if (label) {
        label->SetText(std::move(*text));
    } else {
        mesh->text = std::move(*text);
    }
    shownLanguage_ = GameLogic::LanguageData().LanguageCode();
    return true;
}

void ShowLanguage::Start() {
    started_ = true;
    if (startSet) Show(type);
}

void ShowLanguage::OnEnable() {
    EngineProxy::OnLanguageChange.Add(this, &ShowLanguage::LanguageChangeCallback);
    // A label that was away while the player picked another language catches up.
    if (started_ && shownLanguage_ != GameLogic::LanguageData().LanguageCode()) {
        Show(type);
    }
}

void ShowLanguage::OnDisable() {
    EngineProxy::OnLanguageChange.Remove(this, &ShowLanguage::LanguageChangeCallback);
}

void ShowLanguage::LanguageChangeCallback() {
    // Before its first frame the label still takes its text in Start.
    if (started_ || !startSet) Show(type);
}

void ShowLanguage::SetLanguageType(LanguageType t) {
    type = t;
    if (Show(t)) startSet = false;
}

void ShowLanguage::SetLanguageType(LanguageType t, std::vector<std::string> values) {
    args = std::move(values);
    SetLanguageType(t);
}
