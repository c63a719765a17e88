#pragma once
// The record of one level ("Level/<n>"): its goal, ball budget, the colours the launcher deals
// first, the score of each star and the start board. Read-only during play.
//
// The board is a staggered grid of MaxRow rows, numbered from 0 at the top; even rows hold
// maxCol slots, odd rows one less (they are shifted half a slot to the right). The map holds
// the rows one after the other; a value indexes the display catalogue's Items (up to
// MaxItemIndex), -1 is an empty slot.

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/core/ItemColor.h"

class LevelData : public Asset {
public:
    static constexpr int MaxRow = 50;
    static constexpr int maxCol = 10;
    // Entries of map; the grid itself uses the first 475.
    static constexpr int MapSize = 500;
    // The highest catalogue index a record may name; the catalogue holds far fewer kinds.
    static constexpr int MaxItemIndex = 255;

    TargetType target = TargetType::RescuePets;
    uint8_t limitCount = 100;
    std::vector<ItemColor> fixedColor;
    std::vector<int32_t> starScore{1000, 2000, 3000};
    std::vector<int32_t> map = std::vector<int32_t>(MapSize, -1);

    // Index of slot (row, col) in map.
    static int MapIndex(int row, int col) { return maxCol * row - row / 2 + col; }
    // Slots in a row: 10 for even rows, 9 for odd rows.
    static int GetMaxCol(int row) { return row % 2 != 0 ? maxCol - 1 : maxCol; }

    // The value of slot (row, col); 0 when the index is past the end of map.
    int GetMapData(int row, int col) const;
    // Editor operation: note the column comes first here.
    void SetMapData(int col, int row, int brush);

    // Stars a score earns: 1 + the highest threshold index it reaches, 0 when none.
    int GetStar(int score) const;
    // The top threshold (full scale of the score bar); 0 without thresholds.
    int HighestScore() const { return starScore.empty() ? 0 : starScore.back(); }
};
