#pragma once
// Small records built in code for the core's tests: a catalogue with one Simple and one pet kind
// per colour, and level maps written as rows of catalogue indices.

#include <memory>
#include <vector>

#include "game/core/DisplayData.h"
#include "game/core/LevelData.h"

namespace corefix {

constexpr ItemColor kColors[] = {ItemColor::RED,  ItemColor::YELLOW, ItemColor::GREEN,
                                 ItemColor::BLUE, ItemColor::VIOLET, ItemColor::ORANGE};

// Items 0-5: Simple RED..ORANGE; 6-11: pets RED..ORANGE; 12: ANY; 13: NONE.
inline std::shared_ptr<DisplayData> Catalogue() {
    auto d = std::make_shared<DisplayData>();
    for (ItemColor c : kColors)
        d->Items.push_back({"ball", "", c, ItemTypes::Simple, 0});
    for (ItemColor c : kColors)
        d->Items.push_back({"pet", "", c, ItemTypes::Target, 0});
    d->Items.push_back({"any", "", ItemColor::ANY, ItemTypes::Simple, 0});
    d->Items.push_back({"none", "", ItemColor::NONE, ItemTypes::Simple, 0});
    d->SetPath("Display");
    return d;
}
constexpr int kRed = 0, kYellow = 1, kBlue = 3, kRedPet = 6, kAny = 12, kNone = 13;

// A level whose first rows hold `rows` (each row's values from column 0).
inline std::shared_ptr<LevelData> Level(const std::vector<std::vector<int>>& rows, int limit = 30) {
    auto level = std::make_shared<LevelData>();
    level->limitCount = static_cast<uint8_t>(limit);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            level->SetMapData(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
        }
    }
    level->SetPath("Level/test");
    return level;
}

}  // namespace corefix
