#pragma once
// One booster's button on the heads-up strip under the launcher: its picture, the number owned
// (a badge, hidden at none) and its price in gold. A tap uses one at once, one owned first, else
// one bought; one that would spend more gold than the confirmation price asks first, in the
// dialog "Dialog/BoosterConfirm". The button is greyed while the booster cannot be used: not the
// player's turn, no ball in the launcher, used as often as a level allows, or too little gold. Its
// key (1, 2, 3 in the order of the boosters; the pad's left and right shoulder and Y) presses it as
// a tap does.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/buttons/DelayClickAction.h"
#include "game/core/BoosterType.h"

class BoosterConfirm;
class Button;
class GameObject;
class Image;
class Text;

class BoosterButton : public DelayClickAction {
public:
    BoosterType type = BoosterType::RainbowPearl;
    Ref<Image> icon;
    Ref<Text> price;
    // The badge with the number owned; hidden when none is owned.
    Ref<GameObject> ownedBadge;
    Ref<Text> owned;

    // Shows the price, the number owned and whether the booster can be used now.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    void DelayedClick() override;

private:
    void ChangeCallback() { Refresh(); }
    // Its key or pad button went down in this frame.
    bool KeyPressed() const;
};

// The content of the dialog that asks before a booster spends more gold than the
// confirmation price: the booster's picture and name, "N for M gold?", a buy button and a close
// button. It closes itself when the level moves on while it asks.
class BoosterConfirm : public Component {
public:
    Ref<Image> icon;
    // The labels of the booster's name and of the question; each carries a ShowLanguage.
    Ref<GameObject> title;
    Ref<GameObject> question;

    // Opens the dialog for the booster.
    static void Ask(BoosterType booster);
    // The booster the dialog asks about.
    static BoosterType Asked() { return asked_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StateChangeCallback();
    static inline BoosterType asked_ = BoosterType::RainbowPearl;
};

// The button of the booster dialog that buys and uses the booster asked about (refused, it
// changes nothing), then closes the dialog.
class BoosterBuy : public DelayClickAction {
protected:
    void DelayedClick() override;
};

// "Won with boosters" on the success page, with the pictures of the boosters the win took;
// hidden for a win without any.
class WonWithBoosters : public Component {
public:
    void Start() override;
};

// The picture of a booster, for its button, its page and the success page.
const char* BoosterPicture(BoosterType type);
