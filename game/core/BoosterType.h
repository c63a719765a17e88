#pragma once
// The boosters a player can buy with gold inside a level. They sit on top of a level's rules: a
// level played without them plays exactly as it would without this file.

#include <array>
#include <cstdint>
#include <string>

enum class BoosterType : int32_t {
    RainbowPearl = 0,   // the launcher's ball becomes a rainbow pearl
    BlastBall = 1,      // the launcher's ball clears two rings around where it lands
    FiveMoreBalls = 2,  // five more balls in the budget
};

inline constexpr std::array<BoosterType, 3> kBoosterTypes = {
    BoosterType::RainbowPearl, BoosterType::BlastBall, BoosterType::FiveMoreBalls};

// The member's name ("BlastBall"); "Unknown" out of range.
const char* BoosterTypeName(BoosterType type);
// The booster's bit in a set of boosters (BoosterMask).
constexpr int BoosterBit(BoosterType type) {
    return 1 << static_cast<int>(type);
}
// Every bit a set of boosters may hold.
inline constexpr int kAllBoosterBits = (1 << kBoosterTypes.size()) - 1;
// The names of the boosters of a set joined by "," in type order ("RainbowPearl,BlastBall");
// empty for none.
std::string BoosterMaskNames(int mask);
