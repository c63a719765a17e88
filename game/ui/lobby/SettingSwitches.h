#pragma once
// The settings dialog's switches (music, sound, reduce flashing): each shows the stored setting
// (its "on" or "off" icon, a blue or grey background) and a press stores the opposite. The music
// switch follows the stored setting wherever it is changed; an ad's rest of the music is not the
// player's choice and leaves it alone. Each acts on the DelayClick of its own object.

#include "engine/core/Math.h"
#include "game/buttons/DelayClickAction.h"

class GameObject;
class Image;

// The look both switches share.
class OnOffSwitch : public DelayClickAction {
public:
    static const Color OnTint;
    static const Color OffTint;

    GameObject* iconOn = nullptr;
    GameObject* iconOff = nullptr;
    Image* background = nullptr;

    void ShowState(bool isOn);
};

class MusicOnOff : public OnOffSwitch {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void MusicChangeCallback();
    void MusicOnOffClickCallback();

protected:
    void DelayedClick() override { MusicOnOffClickCallback(); }
};

class SoundOnOff : public OnOffSwitch {
public:
    void Start() override;
    void SoundOnOffClickCallback();

protected:
    void DelayedClick() override { SoundOnOffClickCallback(); }
};

// Light shows as a soft glow instead of a field of solid colour.
class FlashOnOff : public OnOffSwitch {
public:
    void Start() override;
    void FlashOnOffClickCallback();

protected:
    void DelayedClick() override { FlashOnOffClickCallback(); }
};
