/*
 * Turns booster state into a button, and a press into either immediate use or a question first.
 * Game events lead to Refresh, which redraws the button from the current rules, prices and stock.
 * A tap or key goes through the delayed click to DelayedClick, which checks the rules again and
 * then calls Boosters::Use or BoosterConfirm::Ask. Ask leaves the booster in a static field, from
 * which the dialog's content and its buy button both read it.
 */
#include "game/ui/hud/BoosterButton.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosters/Boosters.h"
#include "game/buttons/DelayClick.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"

namespace {

const Color Usable = Color::White();
const Color Greyed(0.5f, 0.5f, 0.56f, 0.7f);

// A type outside the three cases falls through to InvalidDescription. A new booster needs a case
// here, in BoosterPicture and in KeyPressed.
LanguageType NameKey(BoosterType type) {
    switch (type) {
        case BoosterType::RainbowPearl:
            return LanguageType::RainbowPearlDescription;
        case BoosterType::BlastBall:
            return LanguageType::BlastBallDescription;
        case BoosterType::FiveMoreBalls:
            return LanguageType::FiveMoreBallsDescription;
    }
    return LanguageType::InvalidDescription;
}

}  // namespace

const char* BoosterPicture(BoosterType type) {
    switch (type) {
        case BoosterType::RainbowPearl:
            return "Sprites/Ball/ANY";
        case BoosterType::BlastBall:
            return "Sprites/Ball/Blast";
        case BoosterType::FiveMoreBalls:
            return "Sprites/UI/FiveBalls";
    }
    return "";
}

// ---- The button ----

void BoosterButton::OnEnable() {
    // The base class hooks run as well, since these overrides replace them. Each handler added
    // here has its matching Remove in OnDisable.
    DelayClickAction::OnEnable();
    EngineProxy::OnStateChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnGoldChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnBallChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnSurplusChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnBoosterChange.Add(this, &BoosterButton::ChangeCallback);
    // Changes made while the button was disabled reached no handler, so the display is brought up
    // to date at once.
    Refresh();
}

void BoosterButton::OnDisable() {
    DelayClickAction::OnDisable();
    EngineProxy::OnStateChange.Remove(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnGoldChange.Remove(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnBallChange.Remove(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnSurplusChange.Remove(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnBoosterChange.Remove(this, &BoosterButton::ChangeCallback);
}

void BoosterButton::Refresh() {
    // The same test decides the look here and the action in DelayedClick, so the two follow one
    // rule. Icon, price and badge are optional references, and one left unset is skipped.
    const bool usable = Boosters::CanUse(type);
    if (auto* button = GetComponent<Button>()) button->SetInteractable(usable);
    if (icon) icon->color = usable ? Usable : Greyed;
    if (price) price->SetText(std::to_string(GameLogic::ConfigData().BoosterPrice(type)));
    const int held = GameLogic::PersistData().BoosterOwned(type);
    if (ownedBadge) ownedBadge->SetActive(held > 0);
    if (owned) owned->SetText(std::to_string(held));
}

bool BoosterButton::KeyPressed() const {
    switch (type) {
        case BoosterType::RainbowPearl:
            return Input::GetKeyDown(KeyCode::Alpha1) ||
                   Input::GetButtonDown(GamepadButton::LeftShoulder);
        case BoosterType::BlastBall:
            return Input::GetKeyDown(KeyCode::Alpha2) ||
                   Input::GetButtonDown(GamepadButton::RightShoulder);
        case BoosterType::FiveMoreBalls:
            return Input::GetKeyDown(KeyCode::Alpha3) || Input::GetButtonDown(GamepadButton::Y);
    }
    return false;
}

void BoosterButton::Update() {
    // KeyPressed is true only in the frame the key goes down, so a press made during an operation
    // lock or under an open dialog is dropped, not kept for later.
    if (!KeyPressed() || GameLogic::OperationLock() || DialogCanvas::AnyOpen()) return;
    auto* button = GetComponent<Button>();
    if (!button || !button->IsInteractable()) return;
    // Going through DelayClick instead of calling DelayedClick directly gives the key the same
    // path as a tap.
    if (auto* click = GetComponent<DelayClick>()) click->ButtonClickCallback();
}

void BoosterButton::DelayedClick() {
    // The level may have moved on during the click's delay.
    if (!Boosters::CanUse(type)) {
        Refresh();
        return;
    }
    // Asking uses nothing up: the booster is used only if BoosterBuy is pressed in the dialog.
    if (Boosters::NeedsConfirmation(type)) {
        BoosterConfirm::Ask(type);
        return;
    }
    Boosters::Use(type);
}

// ---- The dialog that asks first ----

void BoosterConfirm::Ask(BoosterType booster) {
    // Set before the dialog opens, because its Start reads this value to fill in the picture, name
    // and price.
    asked_ = booster;
    EngineProxy::OpenDialog(DialogType::BoosterConfirm);
}

void BoosterConfirm::Start() {
    if (icon) icon->SetSprite(BoosterPicture(asked_));
    const std::string price = std::to_string(GameLogic::ConfigData().BoosterPrice(asked_));
    // If the language table yields no text, the type's own name stands in, so the question still
    // names the booster.
    const std::string name =
        ShowLanguage::Compose(NameKey(asked_), {}).value_or(BoosterTypeName(asked_));
    if (question) {
        if (auto* label = question->GetComponent<ShowLanguage>()) {
            label->SetLanguageType(LanguageType::BoosterConfirmDescription, {name, price});
        }
    }
    if (title) {
        if (auto* label = title->GetComponent<ShowLanguage>()) {
            label->SetLanguageType(NameKey(asked_));
        }
    }
}

void BoosterConfirm::OnEnable() {
    EngineProxy::OnStateChange.Add(this, &BoosterConfirm::StateChangeCallback);
}

void BoosterConfirm::OnDisable() {
    EngineProxy::OnStateChange.Remove(this, &BoosterConfirm::StateChangeCallback);
}

// Any state other than Playing, or no level at all, closes the dialog, so the question can't
// outlast the turn it was asked in.
void BoosterConfirm::StateChangeCallback() {
    const LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level || level->State() != GameState::Playing) EngineProxy::CloseDialog();
}

void BoosterBuy::DelayedClick() {
    // The booster is read from the static field before the dialog closes. The dialog closes
    // whether or not the use succeeded.
    Boosters::Use(BoosterConfirm::Asked());
    EngineProxy::CloseDialog();
}

// ---- The success page's mark ----

void WonWithBoosters::Start() {
    const LevelRuntime* level = GameLogic::LevelRuntime();
    const int mask = level ? level->BoosterMask() : 0;
    if (mask == 0) {
        gameObject().SetActive(false);
        return;
    }
    // Each child named after a booster type is shown if its bit is in the mask and hidden
    // otherwise. A type without such a child is skipped.
    for (BoosterType type : kBoosterTypes) {
        if (Transform* mark = transform().Find(BoosterTypeName(type))) {
            mark->gameObject().SetActive((mask & BoosterBit(type)) != 0);
        }
    }
}
