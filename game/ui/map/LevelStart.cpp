/*
 * Draws a map button for a given level and answers its press in two stages. SetLevelID compares
 * the level with the highest unlocked one and keeps the result in locked_, which both stages read.
 * The button's own onClick starts the shake at once; the delayed click later explains the lock or
 * starts the level.
 */
#include "game/ui/map/LevelStart.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"

const Color LevelStart::PlayedTint = Color::FromBytes(67, 140, 169);
const Color LevelStart::CurrentTint = Color::FromBytes(221, 125, 0);
const Color LevelStart::LockedTint = Color::FromBytes(128, 128, 128);
const Color LevelStart::StarTint = Color::FromBytes(252, 204, 22);

void LevelStart::SetLevelID(int id) {
    LevelID = id;
    if (LevelTxt) LevelTxt->text = std::to_string(id);
    const PersistData& data = GameLogic::PersistData();
    const int highest = data.HighestLevel();
    const bool locked = id > highest;
    locked_ = locked;
    // With 7 as the highest level, 6 gets the played tint, 7 the current and 8 the locked one.
    if (LevelImg) LevelImg->color = locked ? LockedTint : id == highest ? CurrentTint : PlayedTint;
    // A locked level still takes a press, to say why it does not open.
    if (auto* button = GetComponent<Button>()) button->SetInteractable(true);
    if (lockMark) lockMark->SetActive(locked);
    if (locked) {
        HideStar();
    } else {
        for (Image* star : StarObj)
            star->gameObject().SetActive(true);
        SetStar(data.GetLevelStar(id));
    }
}

void LevelStart::SetStar(int num) {
    for (int i = 0; i < static_cast<int>(StarObj.size()); ++i)
        StarObj[i]->color = i < num ? StarTint : Color::White();
}

void LevelStart::HideStar() {
    for (Image* star : StarObj)
        star->gameObject().SetActive(false);
}

void LevelStart::OnEnable() {
    DelayClickAction::OnEnable();
    if (auto* button = GetComponent<Button>()) {
        press_ = button->onClick.Connect([this] {
            // One shake at a time: a second task would write the same rotation and end on its own
            // clock.
            if (locked_ && !shaking_) StartTask(Shake());
        });
    }
}

void LevelStart::OnDisable() {
    press_.Disconnect();
    DelayClickAction::OnDisable();
    // A shake cut short by disabling never reaches its own last lines, so the flag and the tilt
    // are reset here; a flag left true would block later shakes.
    shaking_ = false;
    transform().SetLocalRotation(0);
}

Task LevelStart::Shake() {
    shaking_ = true;
    for (float t = 0; t < ShakeSeconds; t += Time::DeltaTime()) {
        // The swing fades linearly: halfway, at 0.2 s, left is 0.5 and the tilt is at most 7
        // degrees.
        const float left = 1 - t / ShakeSeconds;
        transform().SetLocalRotation(ShakeDegrees * left * std::sin(t * 40));
        co_await WaitForNextFrame();
    }
    transform().SetLocalRotation(0);
    shaking_ = false;
}

void LevelStart::LevelStartClickCallback() {
    if (locked_) {
        if (auto text =
                ShowLanguage::Compose(LanguageType::LevelLockedDescription,
                                      {std::to_string(LevelID), std::to_string(LevelID - 1)})) {
            EngineProxy::PopupMessage(*text);
        }
        return;
    }
    GameLogic::StartWithLife(LevelID);
}
