/*
 * Redraws a map button for the level it is given and starts that level on a click. One comparison
 * with the highest unlocked level decides the tint, the lock, the stars and whether it can be
 * pressed. Map rows are reused, so SetLevelID must also undo what the previous level left, such as
 * hidden stars.
 */
#include "game/ui/map/LevelStart.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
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
    // With 12 as the highest level, 11 gets PlayedTint, 12 CurrentTint and 13 LockedTint.
    if (LevelImg) LevelImg->color = locked ? LockedTint : id == highest ? CurrentTint : PlayedTint;
    if (auto* button = GetComponent<Button>()) button->SetInteractable(!locked);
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
    // A `num` above the number of stars tints them all, and 0 leaves them all white.
    for (int i = 0; i < static_cast<int>(StarObj.size()); ++i)
        StarObj[i]->color = i < num ? StarTint : Color::White();
}

void LevelStart::HideStar() {
    for (Image* star : StarObj)
        star->gameObject().SetActive(false);
}

void LevelStart::LevelStartClickCallback() {
    GameLogic::StartWithLife(LevelID);
}
