#include "game/ui/hud/BoosterButton.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosters/Boosters.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"

namespace {

const Color Usable = Color::White();
const Color Greyed(0.5f, 0.5f, 0.56f, 0.7f);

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
    DelayClickAction::OnEnable();
    EngineProxy::OnStateChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnGoldChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnBallChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnSurplusChange.Add(this, &BoosterButton::ChangeCallback);
    EngineProxy::OnBoosterChange.Add(this, &BoosterButton::ChangeCallback);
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
    const bool usable = Boosters::CanUse(type);
    if (auto* button = GetComponent<Button>()) button->SetInteractable(usable);
    if (icon) icon->color = usable ? Usable : Greyed;
    if (price) price->SetText(std::to_string(GameLogic::ConfigData().BoosterPrice(type)));
    const int held = GameLogic::PersistData().BoosterOwned(type);
    if (ownedBadge) ownedBadge->SetActive(held > 0);
    if (owned) owned->SetText(std::to_string(held));
}

void BoosterButton::DelayedClick() {
    // The level may have moved on during the click's delay.
    if (!Boosters::CanUse(type)) {
        Refresh();
        return;
    }
    if (confirm && Boosters::NeedsConfirmation(type)) {
        confirm->Ask(type);
        return;
    }
    Boosters::Use(type);
}

// ---- The page that asks first ----

void BoosterConfirm::OnEnable() {
    EngineProxy::OnStateChange.Add(this, &BoosterConfirm::StateChangeCallback);
}

void BoosterConfirm::OnDisable() {
    EngineProxy::OnStateChange.Remove(this, &BoosterConfirm::StateChangeCallback);
}

void BoosterConfirm::Ask(BoosterType booster) {
    asked_ = booster;
    if (icon) icon->SetSprite(BoosterPicture(booster));
    const std::string price = std::to_string(GameLogic::ConfigData().BoosterPrice(booster));
    const std::string name =
        ShowLanguage::Compose(NameKey(booster), {}).value_or(BoosterTypeName(booster));
    if (question) {
        if (auto* label = question->GetComponent<ShowLanguage>()) {
            label->SetLanguageType(LanguageType::BoosterConfirmDescription, {name, price});
        }
    }
    if (title) {
        if (auto* label = title->GetComponent<ShowLanguage>())
            label->SetLanguageType(NameKey(booster));
    }
    gameObject().SetActive(true);
}

void BoosterConfirm::Buy() {
    Boosters::Use(asked_);
    Close();
}

void BoosterConfirm::Close() {
    gameObject().SetActive(false);
}

bool BoosterConfirm::IsAsking() const {
    return gameObject().ActiveSelf();
}

void BoosterConfirm::StateChangeCallback() {
    const LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level || level->State() != GameState::Playing) Close();
}

void BoosterBuy::DelayedClick() {
    if (auto* page = gameObject().GetComponentInParent<BoosterConfirm>()) page->Buy();
}

void BoosterCancel::DelayedClick() {
    if (auto* page = gameObject().GetComponentInParent<BoosterConfirm>()) page->Close();
}

// ---- The success page's mark ----

void WonWithBoosters::Start() {
    const LevelRuntime* level = GameLogic::LevelRuntime();
    const int mask = level ? level->BoosterMask() : 0;
    if (mask == 0) {
        gameObject().SetActive(false);
        return;
    }
    for (BoosterType type : kBoosterTypes) {
        if (Transform* mark = transform().Find(BoosterTypeName(type))) {
            mark->gameObject().SetActive((mask & BoosterBit(type)) != 0);
        }
    }
}
