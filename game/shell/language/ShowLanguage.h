#pragma once
// Puts a text of the language table into the label (or the world text) on its object: the authored
// key when the label first becomes active, or any key later through SetLanguageType. A key the
// table has no text for leaves the label's authored text. The label draws itself again whenever the
// player picks another language, so every text built from the table goes through here.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/shell/language/LanguageType.h"

class ShowLanguage : public Component {
public:
    LanguageType type = LanguageType::InvalidDescription;
    // Still to take the text when first active; cleared once SetLanguageType has shown one.
    bool startSet = true;
    // Values for the "{0}", "{1}" ... of a text that is a format ("Level {0}"). Without a text
    // in the table the label's authored text serves as the format.
    std::vector<std::string> args;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Shows the text of `t` now.
    void SetLanguageType(LanguageType t);
    // Shows the text of `t` with its placeholders filled by `values` now.
    void SetLanguageType(LanguageType t, std::vector<std::string> values);

    // The text of `t` with its placeholders filled, or nothing when the table has none. A
    // translation whose placeholders do not match the values shows as it stands, with a warning.
    static std::optional<std::string> Compose(LanguageType t,
                                              const std::vector<std::string>& values);

private:
    // True when the label took the text of `t`.
    bool Show(LanguageType t);
    void LanguageChangeCallback();

    // The language of the text on the label, to catch up after a switch while inactive.
    std::string shownLanguage_;
    bool started_ = false;
    // The label's own text, before the table's replaced it.
    std::optional<std::string> authored_;
};
