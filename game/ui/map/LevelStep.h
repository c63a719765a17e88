#pragma once
// One position of a map row: which level stands there for a given row, its button, and the
// arrow that points along the path to the next level.

#include "engine/core/Component.h"

class Image;
class LevelStart;

class LevelStep : public Component {
public:
    static constexpr int ColCount = 5;

    // Column, 1 = leftmost to 5 = rightmost.
    int index = 1;
    Image* ArrowImg = nullptr;
    LevelStart* levelStart = nullptr;
    int LevelID = 0;

    // Shows the level of this position in `row` (1 = top row) and points its arrow on.
    void SetLevelData(int row);

    // The level at column `index` of `row`.
    static int LevelAt(int row, int index);
};
