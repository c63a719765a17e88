/*
 * Looks up catalogue entries by index, colour or id. The pointers handed out aim into Items and
 * ColorInfos themselves, so adding or removing entries can leave them dangling.
 */
#include "game/core/DisplayData.h"

const ItemKind* DisplayData::GetItemKind(int val) const {
    if (val < 0 || val >= static_cast<int>(Items.size())) return nullptr;
    return &Items[val];
}

const ItemKind* DisplayData::GetSimpleItemKind(ItemColor color) const {
    for (const auto& kind : Items) {
        // An entry of the right colour but another type is passed over.
        if (kind.color == color && kind.itemType == ItemTypes::Simple) return &kind;
    }
    return nullptr;
}

const ColorConfig* DisplayData::GetColorInfo(ItemColor id) const {
    for (const auto& info : ColorInfos) {
        if (info.id == id) return &info;
    }
    return nullptr;
}

std::vector<std::string> DisplayData::GetItemsName() const {
    std::vector<std::string> names;
    names.reserve(Items.size());
    for (const auto& kind : Items)
        names.emplace_back(ItemColorName(kind.color));
    return names;
}
