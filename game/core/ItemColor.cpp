/*
 * Translates the ball and goal enumerations to and from the names used in data records. Colours
 * and kinds share one table for both directions, indexed by enumerator value, so reordering a
 * table would change how stored records are read.
 */
#include "game/core/ItemColor.h"

#include <array>

namespace {

// Starts at ANY, whose value is -1, so each index is the colour's value plus one.
constexpr std::array<const char*, 8> kColorNames{"ANY",   "NONE", "RED",    "YELLOW",
                                                 "GREEN", "BLUE", "VIOLET", "ORANGE"};
constexpr std::array<const char*, 6> kTypeNames{"Simple", "Target", "Change",
                                                "Random", "Devour", "Destory"};

}  // namespace

const char* ItemColorName(ItemColor color) {
    const int i = static_cast<int>(color) + 1;  // ANY (-1) is the first name
    return i >= 0 && i < static_cast<int>(kColorNames.size()) ? kColorNames[i] : "Unknown";
}

const char* ItemTypesName(ItemTypes type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(kTypeNames.size()) ? kTypeNames[i] : "Unknown";
}

const char* TargetTypeName(TargetType type) {
    return type == TargetType::RescuePets ? "RescuePets" : "Unknown";
}

std::optional<ItemColor> ParseItemColor(std::string_view name) {
    for (size_t i = 0; i < kColorNames.size(); ++i) {
        // Undoes that shift: "RED" stands at index 2 and yields 1.
        if (name == kColorNames[i]) return static_cast<ItemColor>(static_cast<int>(i) - 1);
    }
    return std::nullopt;
}

std::optional<ItemTypes> ParseItemTypes(std::string_view name) {
    for (size_t i = 0; i < kTypeNames.size(); ++i) {
        if (name == kTypeNames[i]) return static_cast<ItemTypes>(i);
    }
    return std::nullopt;
}

std::optional<TargetType> ParseTargetType(std::string_view name) {
    // The goal's value is 2, so it is matched directly rather than by table position.
    if (name == "RescuePets") return TargetType::RescuePets;
    return std::nullopt;
}
