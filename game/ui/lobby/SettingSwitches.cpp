/*
 * Three switches share ShowState for their look and read the stored setting in Start. They differ
 * in what a press does: music only stores the new value and is redrawn by the change event, while
 * sound and flash redraw themselves and then store.
 */
#include "game/ui/lobby/SettingSwitches.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"

const Color OnOffSwitch::OnTint(0.2627451f, 0.5490196f, 0.6627451f, 1);
const Color OnOffSwitch::OffTint(0.5f, 0.5f, 0.5f, 1);

void OnOffSwitch::ShowState(bool isOn) {
    if (iconOn) iconOn->SetActive(isOn);
    if (iconOff) iconOff->SetActive(!isOn);
    if (background) background->color = isOn ? OnTint : OffTint;
}

void MusicOnOff::Start() {
    MusicChangeCallback();
}

// The callback is registered only between OnEnable and OnDisable, and Remove must name the same
// object and method as Add.
void MusicOnOff::OnEnable() {
    OnOffSwitch::OnEnable();
    EngineProxy::OnMusicChange.Add(this, &MusicOnOff::MusicChangeCallback);
}

void MusicOnOff::OnDisable() {
    EngineProxy::OnMusicChange.Remove(this, &MusicOnOff::MusicChangeCallback);
    OnOffSwitch::OnDisable();
}

void MusicOnOff::MusicChangeCallback() {
    ShowState(GameLogic::PersistData().IsOpenMusic());
}

void MusicOnOff::MusicOnOffClickCallback() {
    // Storing raises OnMusicChange, which redraws the switch.
    GameLogic::PersistData().SetMusicOnOff(!GameLogic::PersistData().IsOpenMusic());
}

void SoundOnOff::Start() {
    ShowState(GameLogic::PersistData().IsOpenSound());
}

void SoundOnOff::SoundOnOffClickCallback() {
    const bool isOn = !GameLogic::PersistData().IsOpenSound();
    // No event redraws this switch, so it must be done here; one local value feeds both the
    // picture and the store.
    ShowState(isOn);
    GameLogic::PersistData().SetSoundOnOff(isOn);
}

void FlashOnOff::Start() {
    // The "on" look means that flashing is reduced, not that flashes are enabled.
    ShowState(GameLogic::PersistData().IsReduceFlashing());
}

void FlashOnOff::FlashOnOffClickCallback() {
    const bool isOn = !GameLogic::PersistData().IsReduceFlashing();
    ShowState(isOn);
    GameLogic::PersistData().SetReduceFlashing(isOn);
}
