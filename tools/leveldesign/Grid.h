#pragma once
// The slot grid as the designer sees it: neighbours, rows of map indices, mirror images and
// where a slot stands across the board.

#include <vector>

namespace leveldesign {

struct Cell {
    int row, col;
};

// The up to six slots around (row, col); odd rows sit half a slot to the right.
std::vector<Cell> Around(int row, int col);

// The row of a map index.
int RowOf(int index);

// The map index of the slot mirrored about the board's vertical axis.
int MirrorOf(int index);

// How far across from the middle a slot stands, in ball widths (-4.5 to 4.5).
double SlotX(int row, int col);

}  // namespace leveldesign
