#pragma once
// Puts a text of the language table into the label on its object: the authored key when the
// label first becomes active, or any key later through SetLanguageType. A key the table has no
// text for leaves the label's authored text.

#include "engine/core/Component.h"
#include "game/shell/language/LanguageType.h"

class ShowLanguage : public Component {
public:
    LanguageType type = LanguageType::InvalidDescription;
    // Still to take the text when first active; cleared once SetLanguageType has shown one.
    bool startSet = true;

    void Start() override;
    // Shows the text of `t` now.
    void SetLanguageType(LanguageType t);

private:
    // True when the label took the text of `t`.
    bool Show(LanguageType t);
};
