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

namespace {

// `format` with its placeholders filled; as it stands, with a warning, when they do not match.
std::string Fill(const std::string& format, const std::vector<std::string>& values,
                 LanguageType t) {
    if (values.empty()) return format;
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const std::string& v : values)
        store.push_back(v);
    try {
        return fmt::vformat(format, store);
    } catch (const fmt::format_error& e) {
        Debug::LogWarning("ShowLanguage: the text of {0} is not a format for {1} values ({2})",
                          LanguageTypeName(t), values.size(), e.what());
        return format;
    }
}

}  // namespace

std::optional<std::string> ShowLanguage::Compose(LanguageType t,
                                                 const std::vector<std::string>& values) {
    std::optional<std::string> text = GameLogic::LanguageData().GetLangugeString(t);
    if (!text) return text;
    return Fill(*text, values, t);
}

bool ShowLanguage::Show(LanguageType t) {
    Text* label = GetComponent<Text>();
    TextMesh* mesh = label ? nullptr : GetComponent<TextMesh>();
    if (!label && !mesh) return false;
    std::string& shown = label ? label->text : mesh->text;
    if (!authored_) authored_ = shown;
    std::optional<std::string> text = GameLogic::LanguageData().GetLangugeString(t);
    // Without a text in the table, a format fills the authored one ("Level:{0}"), so the number
    // still shows.
    if (!text && args.empty()) return false;
    shown = Fill(text ? *text : *authored_, args, t);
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
