#pragma once
// The level map's list: 22 rows of 5 level buttons laid out as a winding path, level 1 at the
// right end of the bottom row, level 110 at the right end of the top row. It is a recycling
// list: only the rows in view have cells, made from one template ("Lobby/LevelRow") and reused
// as the map scrolls.

#include <vector>

#include "engine/ui/RecyclingList.h"
#include "game/core/Constant.h"

class Image;
class LevelStep;

// One row of the map; 1 is the top row.
struct LevelRowData {
    int row = 1;
    int Row() const { return row; }
};

class LevelScrollView : public RecyclingList<LevelRowData> {
public:
    static constexpr int ColCount = 5;
    static constexpr int RowCount = Constant::MaxLevel / ColCount;

    // Fills the list with the rows, top to bottom, and scrolls to the highest unlocked level.
    void Start() override;
    // Scrolls the content so that the row of the highest unlocked level is in view.
    void SetTargetPosition();
};

// The list's cell: the five steps of a row and the pieces of path that join it to the rows
// above and below.
class LevelRowItem : public RecyclingListCell<LevelRowData> {
public:
    std::vector<LevelStep*> levelStepArray;
    // The forest floor under the row: one sixth of the ground picture, the next sixth on the
    // row below, so the floor runs on unbroken from row to row.
    Image* ground = nullptr;
    // The path climbing from this row to the next one up, and the one arriving from below; each
    // is moved over the column where the path turns.
    GameObject* pathUp = nullptr;
    GameObject* pathDown = nullptr;
    // Scenery beside the path, mirrored from row to row and thinned differently on each, so the
    // map does not repeat itself.
    GameObject* scenery = nullptr;

    void Awake() override;
    void UpdateContent(const LevelRowData& item) override;

    // The column (1 to 5) where the path leaves row `row` upwards, and where it arrives from
    // below.
    static int ColumnUp(int row);
    static int ColumnDown(int row);
    // x of a column's centre in the cell, canvas units.
    static float ColumnX(int index);
    static constexpr float ColumnSpacing = 216;
    static constexpr int GroundSlices = 6;
};
