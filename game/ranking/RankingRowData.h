#pragma once
// One row of a ranking list: a player's place and score on a board, with the profile when it
// was loaded.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "services/games/LeaderboardClient.h"

struct RankingRowData {
    std::string id;
    int rank = 0;
    std::shared_ptr<const ProfileImage> head;  // empty without a profile
    int64_t score = 0;
    std::string nick;  // empty without a profile
    // Unknown presence reads as offline.
    UserState state = UserState::Offline;

    // Colour of the presence mark: green online (also away or busy), amber playing, grey offline.
    Color GetStatusColor() const;
};
