/*
 * Ties a language button to the stored language code: a delayed click writes this button's code,
 * and a language event repaints the background by comparing that code with the current one.
 */
#include "game/ui/lobby/LanguageChoice.h"

#include "engine/ui/Image.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/state/PersistData.h"

const Color LanguageChoice::ChosenTint(0.2627451f, 0.5490196f, 0.6627451f, 1);
const Color LanguageChoice::OtherTint(0.62f, 0.52f, 0.40f, 0.55f);

void LanguageChoice::Start() {
    LanguageChangeCallback();
}

void LanguageChoice::OnEnable() {
    // The base call subscribes to the delayed click, so leaving it out would keep the repaint but
    // lose the press.
    DelayClickAction::OnEnable();
    EngineProxy::OnLanguageChange.Add(this, &LanguageChoice::LanguageChangeCallback);
}

void LanguageChoice::OnDisable() {
    EngineProxy::OnLanguageChange.Remove(this, &LanguageChoice::LanguageChangeCallback);
    DelayClickAction::OnDisable();
}

// Each button compares only its own code, so the previously chosen one drops back to OtherTint
// without knowing which replaced it.
void LanguageChoice::LanguageChangeCallback() {
    if (background)
        background->color =
            GameLogic::LanguageData().LanguageCode() == code ? ChosenTint : OtherTint;
}

void LanguageChoice::ChooseLanguageCallback() {
    GameLogic::PersistData().SetLanguageCode(code);
}
