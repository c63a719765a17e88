#pragma once
// The buttons of the lobby and its dialogs. Each acts on the DelayClick of its own object, so a
// press sounds, locks input for the click's delay and acts once.

#include "game/buttons/DelayClickAction.h"

class Text;

// Plays the highest unlocked level with a life, or opens the lives dialog without one.
class StartGame : public DelayClickAction {
public:
    void PlayGameCallback();

protected:
    void DelayedClick() override { PlayGameCallback(); }
};

// Plays the chosen level without a life, for the gold the configuration asks.
class GoldPlayBtn : public DelayClickAction {
public:
    // Shows the price, when set.
    Text* priceTxt = nullptr;

    void Start() override;
    void GoldPlayClickCallback();

protected:
    void DelayedClick() override { GoldPlayClickCallback(); }
};

// Offers the free-gold video, or says that no video can be had now.
class AddGoldBtn : public DelayClickAction {
public:
    void ClickAddGoldCallback();

protected:
    void DelayedClick() override { ClickAddGoldCallback(); }
};

class OpenSettings : public DelayClickAction {
public:
    void ClickSettingsCallback();

protected:
    void DelayedClick() override { ClickSettingsCallback(); }
};

// Closes the dialog on top.
class CloseDialog : public DelayClickAction {
public:
    void CloseClickCallback();

protected:
    void DelayedClick() override { CloseClickCallback(); }
};

// Ends the game (the question's "Quit").
class QuitGame : public DelayClickAction {
public:
    void QuitClickCallback();

protected:
    void DelayedClick() override { QuitClickCallback(); }
};

// The setting of the game's own web page.
inline constexpr const char* GamePageKey = "Game.Page";

// Shares a short message with the game's page: through the platform's share sheet where there is
// one, else on the clipboard, and says so.
class ShareGame : public DelayClickAction {
public:
    void ShareGameCallback();

protected:
    void DelayedClick() override { ShareGameCallback(); }
};

// Opens the game's page in the browser, where the player can rate it.
class GiveStar : public DelayClickAction {
public:
    void GiveStarCallback();

protected:
    void DelayedClick() override { GiveStarCallback(); }
};
