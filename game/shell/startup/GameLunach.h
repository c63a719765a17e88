#pragma once
// Start-up: takes the game from the engine's first call to a scene whose services are ready and
// whose persistent objects exist. Lives only while start-up runs.

#include <functional>

#include "engine/core/Component.h"

class GameLunach : public Component {
public:
    // Called once per run, after the first scene has been loaded and woken, before its first
    // frame.
    static void Initialize();
    // Installs this build's leaderboard service while start-up runs. The composition root sets
    // it: the ranking code sits above the shell.
    static inline std::function<void()> installRankingData;

    Task StartLunach();

    void Awake() override;
};
