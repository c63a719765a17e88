#pragma once
// The state of the level being played; each switch is announced on OnStateChange.

#include <cstdint>

enum class GameState : int32_t {
    Loading = 0,   // scene and board are being set up
    Prelude = 1,   // the board moves into place and the goal is shown
    Playing = 2,   // the player may aim, fire and swap
    Blocked = 3,   // a ball is flying or being swapped
    Result = 4,    // the shot's consequences are being resolved
    Relive = 5,    // the level resumes after a revive
    Failure = 6,   // the balls ran out before the goal was reached
    Success = 7,   // the goal was reached
    GameOver = 8,  // the player declined the revive
};

// The member's name ("Playing"); "Unknown" out of range.
const char* GameStateName(GameState state);
