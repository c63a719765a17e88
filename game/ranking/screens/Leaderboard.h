#pragma once
// The lobby's leaderboard button: opens the games service's own leaderboard screen, or says
// that the player is not signed in. Needs a DelayClick on the same object.

#include "engine/core/Component.h"

class Leaderboard : public Component {
public:
    void LeaderboardCallback();

    void OnEnable() override;
    void OnDisable() override;
};
