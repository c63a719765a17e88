#pragma once
// The game's three leaderboards.

#include <cstdint>

enum class RankingType : int32_t {
    LevelRank = 0,   // highest level reached
    RescueRank = 1,  // rescue total
    WealthRank = 2,  // gold balance
};

inline constexpr RankingType kRankingTypes[] = {RankingType::LevelRank, RankingType::RescueRank,
                                                RankingType::WealthRank};

// The member's name ("LevelRank"); "Unknown" for a value outside the list.
const char* RankingTypeName(RankingType type);
