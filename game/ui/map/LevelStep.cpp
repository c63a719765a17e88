/*
 * Works out which level stands at this column of a row, passes it to the button and places the
 * arrow towards the next level.
 */
#include "game/ui/map/LevelStep.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/Constant.h"
#include "game/ui/map/LevelScrollView.h"
#include "game/ui/map/LevelStart.h"

// Row 22 (k = 0) has level 5 in column 1, from 0 + 5 + 1 - 1; row 21 (k = 1) has 5 + 1 = 6 there,
// directly above.
int LevelStep::LevelAt(int row, int index) {
    // Counted from the bottom row, even rows run right to left and odd ones left to right.
    const int k = LevelScrollView::RowCount - row;
    return k % 2 == 0 ? ColCount * k + ColCount + 1 - index : ColCount * k + index;
}

void LevelStep::SetLevelData(int row) {
    LevelID = LevelAt(row, index);
    if (levelStart) levelStart->SetLevelID(LevelID);
    if (!ArrowImg) return;
    GameObject& arrow = ArrowImg->gameObject();
    if (LevelID >= Constant::MaxLevel) {
        arrow.SetActive(false);
        return;
    }
    arrow.SetActive(true);
    // Directions repeat every ten levels: 1 to 4 head left and 6 to 9 right, while multiples of 5
    // climb and are handled first.
    const int inRow = LevelID % 10;
    if (LevelID % ColCount == 0) {
        arrow.transform().SetLocalPosition({0, 100, 0});
        arrow.transform().SetLocalRotation(0);
    } else if (inRow >= 1 && inRow <= 4) {
        arrow.transform().SetLocalPosition({-70, 0, 0});
        arrow.transform().SetLocalRotation(90);
    } else {
        arrow.transform().SetLocalPosition({70, 0, 0});
        arrow.transform().SetLocalRotation(-90);
    }
}
