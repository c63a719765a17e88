#pragma once
// One booster's button on the heads-up strip under the launcher: its picture, the number owned
// (a badge, hidden at none) and its price in gold. A tap uses one at once, one owned first, else
// one bought; one that would spend more gold than the confirmation price asks first, on the
// booster page. The button is greyed while the booster cannot be used: not the player's turn,
// no ball in the launcher, used as often as a level allows, or too little gold.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/BoosterType.h"
#include "game/ui/input/DelayClickAction.h"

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
    // The page that asks before a dear purchase.
    Ref<BoosterConfirm> confirm;

    // Shows the price, the number owned and whether the booster can be used now.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void DelayedClick() override;

private:
    void ChangeCallback() { Refresh(); }
};

// The page that asks before a booster spends more gold than the confirmation price: the
// booster's picture and name, "Use it for N gold?", a buy button and a close button.
//
// The component sits on the page itself: it listens only while the page is up.
class BoosterConfirm : public Component {
public:
    Ref<Image> icon;
    // The labels of the booster's name and of the question; each carries a ShowLanguage.
    Ref<GameObject> title;
    Ref<GameObject> question;

    // Shows the page for the booster.
    void Ask(BoosterType booster);
    // Buys and uses the booster asked about (refused, it changes nothing), then closes.
    void Buy();
    void Close();
    bool IsAsking() const;
    BoosterType Asked() const { return asked_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // The level moved on (it ended, or went back to the lobby): the question no longer holds.
    void StateChangeCallback();
    BoosterType asked_ = BoosterType::RainbowPearl;
};

// The button of the booster page that buys.
class BoosterBuy : public DelayClickAction {
protected:
    void DelayedClick() override;
};

// The button of the booster page that closes it without buying.
class BoosterCancel : public DelayClickAction {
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
