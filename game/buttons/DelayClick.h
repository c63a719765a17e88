#pragma once
// The delayed click behind the game's buttons: a press plays the click sound, takes one level of
// the input lock and only after `delayTime` runs the actions of `OnDelayClick`, then lets the
// lock go. With an OperationLocker over the button no second press lands meanwhile.
//
// Needs a Button on the same object. The other components of the button add their handler to
// `OnDelayClick` when they become active and remove it when they become inactive.
//
// The game's button behaviours (this, DelayClickAction and the OperationLocker) sit in a room of
// their own just above game/core, which is all they use: every room with a button (the
// interface, the video buttons of game/ads, the leaderboards) reaches down to them.

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "game/core/Event.h"
#include "game/core/GameLogic.h"

class DelayClick : public Component {
public:
    static constexpr float DefaultDelay = 0.4f;

    float delayTime = DefaultDelay;
    Event<> OnDelayClick;

    // True from a press until its actions run.
    bool IsInDelay() const { return isInDelay; }

    void ButtonClickCallback();
    // One press: the sound, the wait, then the actions, holding the press's lock level.
    Task ExecuteDelayClick(OperationLockLevel lock);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool isInDelay = false;
    Connection click_;
};
