/*
 * Gives boosters, alone or as a bit set, their names as text.
 */
#include "game/core/BoosterType.h"

const char* BoosterTypeName(BoosterType type) {
    switch (type) {
        case BoosterType::RainbowPearl:
            return "RainbowPearl";
        case BoosterType::BlastBall:
            return "BlastBall";
        case BoosterType::FiveMoreBalls:
            return "FiveMoreBalls";
    }
    return "Unknown";
}

std::string BoosterMaskNames(int mask) {
    std::string names;
    for (BoosterType type : kBoosterTypes) {
        // Bits of no known booster are ignored: mask 5 gives "RainbowPearl,FiveMoreBalls", mask 8
        // an empty string.
        if ((mask & BoosterBit(type)) == 0) continue;
        if (!names.empty()) names += ',';
        names += BoosterTypeName(type);
    }
    return names;
}
