/*
 * Turns map indices into rows and columns and back through LevelData's layout, so that neighbours
 * and mirror images follow the game's own grid.
 */
#include "tools/leveldesign/Grid.h"

#include "game/core/LevelData.h"

namespace leveldesign {

std::vector<Cell> Around(int row, int col) {
    std::vector<Cell> cells{{row, col - 1}, {row, col + 1}};
    // In even rows the diagonal neighbours start one column back: (2,3) touches columns 2 and 3,
    // (3,3) columns 3 and 4.
    const int left = row % 2 == 0 ? col - 1 : col;
    for (int r : {row - 1, row + 1}) {
        for (int c : {left, left + 1})
            cells.push_back({r, c});
    }
    std::erase_if(cells, [](const Cell& cell) {
        return cell.row < 0 || cell.row >= LevelData::MaxRow || cell.col < 0 ||
               cell.col >= LevelData::GetMaxCol(cell.row);
    });
    return cells;
}

int RowOf(int index) {
    int row = 0;
    // An index past the grid stays on the last row.
    while (row + 1 < LevelData::MaxRow && LevelData::MapIndex(row + 1, 0) <= index)
        ++row;
    return row;
}

int MirrorOf(int index) {
    const int row = RowOf(index);
    const int col = index - LevelData::MapIndex(row, 0);
    return LevelData::MapIndex(row, LevelData::GetMaxCol(row) - 1 - col);
}

double SlotX(int row, int col) {
    return col - 4.5 + (row % 2 != 0 ? 0.5 : 0.0);
}

}  // namespace leveldesign
