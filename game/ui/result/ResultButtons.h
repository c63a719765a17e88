#pragma once
// The buttons that leave a finished level: on to the next level, play again, give up the revive
// offer, and back to the lobby. All but BackLobby act on the DelayClick of their own object.

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "game/buttons/DelayClickAction.h"

// Starts the level after the one played, spending a life; without a life it offers lives, and
// past the highest unlocked level it says that the next one is not open yet.
class NextLevel : public DelayClickAction {
public:
    // The level that was played, read when first active.
    int currentLevel = 0;

    void ClickNextCallback();
    void Start() override;

protected:
    void DelayedClick() override { ClickNextCallback(); }
};

// Plays the same level again, spending a life; without a life it offers lives.
class RestartGame : public DelayClickAction {
public:
    // The level that was played, read when first active.
    int currentLevel = 0;

    void ClickRestartCallback();
    void Start() override;

protected:
    void DelayedClick() override { ClickRestartCallback(); }
};

// Turns down the revive offer: the attempt ends and the failure page takes the strip's place.
class GiveUpRelive : public DelayClickAction {
public:
    void GiveUpClickCallback();

protected:
    void DelayedClick() override { GiveUpClickCallback(); }
};

// Back to the lobby after the click's delay.
class GotoLobby : public DelayClickAction {
public:
    void ClickGotoLobby();

protected:
    void DelayedClick() override { ClickGotoLobby(); }
};

// Leaves the level being played for the lobby: the "Leave" of the question BackLobby asks.
class LeaveLevel : public DelayClickAction {
public:
    void LeaveClickCallback();

protected:
    void DelayedClick() override { LeaveClickCallback(); }
};

// The home button of a level in play, on the click of the Button of this object: asks whether to
// leave, since leaving loses the life the level took.
class BackLobby : public Component {
public:
    void ExitGame();

    void OnEnable() override;
    void OnDisable() override;

private:
    Connection click_;
};
