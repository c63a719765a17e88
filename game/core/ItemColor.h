#pragma once
// The colours and kinds of balls, and the goal of a level. Data records spell them by name
// ("RED", "Target", "RescuePets").

#include <cstdint>
#include <optional>
#include <string_view>

enum class ItemColor : int32_t {
    ANY = -1,  // wildcard: matches every colour in a group
    NONE = 0,  // no colour: matches only ANY; never dealt to the launcher
    RED = 1,
    YELLOW = 2,
    GREEN = 3,
    BLUE = 4,
    VIOLET = 5,
    ORANGE = 6,
};

enum class ItemTypes : int32_t {
    Simple = 0,
    Target = 1,   // holds a pet
    Change = 2,   // turns into its next kind when a fired ball settles beside it
    Random = 3,   // takes a random usable colour when it is set up
    Devour = 4,   // swallows the fired ball
    Destory = 5,  // lets the fired ball through and vanishes
};

enum class TargetType : int32_t { RescuePets = 2 };

// A playable colour: one the launcher may deal (neither ANY nor NONE).
inline bool IsPlayableColor(ItemColor c) {
    return static_cast<int32_t>(c) > 0;
}

// Member names as they are written in data records and log lines; "Unknown" when out of range.
const char* ItemColorName(ItemColor color);
const char* ItemTypesName(ItemTypes type);
const char* TargetTypeName(TargetType type);

// The member of a name; nothing for an unknown name (names are case sensitive). The results'
// types are completed first: clang 14 gives a function whose address is taken while its return
// type is incomplete a placeholder signature (a mismatch at link, a trap when called).
static_assert(sizeof(std::optional<ItemColor>) > 0);
static_assert(sizeof(std::optional<ItemTypes>) > 0);
static_assert(sizeof(std::optional<TargetType>) > 0);
std::optional<ItemColor> ParseItemColor(std::string_view name);
std::optional<ItemTypes> ParseItemTypes(std::string_view name);
std::optional<TargetType> ParseTargetType(std::string_view name);
