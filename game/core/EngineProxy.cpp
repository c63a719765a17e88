/*
 * Turns the hub's enumerations into names, and a placement's name back into its value. Each naming
 * function indexes a table by the member's number, so a table must list its names in enumeration
 * order. Parsing compares the text with those same names.
 */
#include "game/core/EngineProxy.h"

#include <array>

namespace {

// Members of these enumerations run from 0 without gaps, so a table serves for their names.
template <size_t N>
const char* NameIn(const std::array<const char*, N>& names, int32_t value) {
    // The sign is tested before the cast, which would turn a negative value into a huge index.
    // With three names, 2 gives the last one and 3 gives "Unknown".
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : "Unknown";
}

}  // namespace

const char* PopupTypeName(PopupType type) {
    static constexpr std::array<const char*, 3> names{"Invalid", "Nice", "Perfact"};
    return NameIn(names, static_cast<int32_t>(type));
}

const char* DialogTypeName(DialogType type) {
    static constexpr std::array<const char*, 8> names{"Invalid",    "RewardGold",    "Settings",
                                                      "RewardLife", "Ranking",       "QuitGame",
                                                      "LeaveLevel", "BoosterConfirm"};
    return NameIn(names, static_cast<int32_t>(type));
}

const char* SoundTypeName(SoundType type) {
    // A new member needs both a larger size and a name here; a size raised alone leaves a null
    // pointer at the end.
    static constexpr std::array<const char*, 20> names{
        "Invalid",    "ButtonClick",   "DialogAlert", "ReadyBall", "ShootBall",
        "BallChange", "BallDevour",    "BallBreak",   "BabySmile", "BallCombo",
        "BallFuse",   "Complite",      "Failure",     "GameOver",  "GameFailure",
        "NiceEffect", "PerfactEffect", "FallDestory", "BallBlast", "BoosterUse"};
    return NameIn(names, static_cast<int32_t>(type));
}

const char* PlacementTypeName(PlacementType type) {
    static constexpr std::array<const char*, 5> names{"Invalid", "RewardGold", "VideoPlay",
                                                      "RankReward", "ReliveGame"};
    return NameIn(names, static_cast<int32_t>(type));
}

PlacementType ParsePlacementType(std::string_view name) {
    // A placement left out of this list parses as Invalid even when it has a name.
    for (PlacementType t : {PlacementType::RewardGold, PlacementType::VideoPlay,
                            PlacementType::RankReward, PlacementType::ReliveGame}) {
        if (name == PlacementTypeName(t)) return t;
    }
    return PlacementType::Invalid;
}
