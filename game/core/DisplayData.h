#pragma once
// The display catalogue ("Display"), shared by all levels: the ball kinds that level maps refer
// to by index, the display colour of each ball colour, and the templates of balls, pets and
// effects. Pictures and templates are asset paths; an empty path means none.

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "game/core/ItemColor.h"

struct ItemKind {
    std::string sprite;  // picture path
    std::string effect;  // template attached to a ball of this kind; empty for none
    ItemColor color = ItemColor::NONE;
    ItemTypes itemType = ItemTypes::Simple;
    int32_t nextIndex = 0;  // Change kinds: the Items index it turns into
};

struct ColorConfig {
    ItemColor id = ItemColor::NONE;
    Color color = Color(1, 1, 1, 1);
};

class DisplayData : public Asset {
public:
    std::vector<ItemKind> Items;
    std::vector<ColorConfig> ColorInfos;
    std::string DestoryEffect;
    std::string FallEffect;
    std::string PowerEffect;
    std::string BallPrefab;
    std::string ScorePopup;
    std::string BatPrefab;

    // Items[val]; nullptr when val is outside the list.
    const ItemKind* GetItemKind(int val) const;
    // The first Simple kind of the colour; nullptr when there is none.
    const ItemKind* GetSimpleItemKind(ItemColor color) const;
    // The first colour entry of id; nullptr when there is none (callers then use white).
    const ColorConfig* GetColorInfo(ItemColor id) const;
    // Editor operation: the colour name of each entry of Items, in order.
    std::vector<std::string> GetItemsName() const;
};
