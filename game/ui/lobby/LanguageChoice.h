#pragma once
// One language of the settings dialog: a press switches every text of the game to it at once
// and keeps the choice for the next runs; the button stands out while its language is the one
// shown. Acts on the DelayClick of its own object.

#include <string>

#include "engine/core/Math.h"
#include "game/buttons/DelayClickAction.h"

class Image;

class LanguageChoice : public DelayClickAction {
public:
    static const Color ChosenTint;
    static const Color OtherTint;

    // The language's code ("ja").
    std::string code;
    Image* background = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LanguageChangeCallback();
    void ChooseLanguageCallback();

protected:
    void DelayedClick() override { ChooseLanguageCallback(); }
};
