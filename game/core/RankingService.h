#pragma once
// What the player state, the timed rewards and the once-a-second tick need of the leaderboards.
// The leaderboard service (game/ranking) provides it and start-up installs it, so the shell
// reaches the boards without depending on the ranking code above it.

#include "game/core/RankingType.h"

class RankingService {
public:
    virtual ~RankingService() = default;
    // Sends a new total to the type's board.
    virtual void ReportScore(RankingType type, int score) = 0;
    // The player's mean position over the loaded boards; 0 when none is loaded.
    virtual int GetAverageRank() = 0;
    // True when the daily ranking reward was already taken on today's date.
    virtual bool IsRewardToday() = 0;
};
