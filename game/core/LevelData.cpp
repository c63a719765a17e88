/*
 * Reads and edits a level's start board by slot and turns a score into stars.
 */
#include "game/core/LevelData.h"

int LevelData::GetMapData(int row, int col) const {
    const int index = MapIndex(row, col);
    if (index < 0) return -1;  // not a slot: nothing stands there
    if (index >= static_cast<int>(map.size())) return 0;
    return map[index];
}

void LevelData::SetMapData(int col, int row, int brush) {
    const int index = MapIndex(row, col);
    if (index < 0 || index >= static_cast<int>(map.size())) return;
    map[index] = brush;
}

int LevelData::GetStar(int score) const {
    // Searches from the top: with 1000, 2000 and 3000, a score of 2500 stops at index 1, giving 2
    // stars.
    for (int i = static_cast<int>(starScore.size()) - 1; i >= 0; --i) {
        if (score >= starScore[i]) return i + 1;
    }
    return 0;
}
