#pragma once
// Plays whole levels headless with the automated player: the entry point of
// `roost --headless --autoplay --level N [--seed S]`, and the session that tests and benchmarks
// drive on their own engine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/autoplay/Autoplayer.h"
#include "game/core/GameState.h"

class HeadlessRunner;
struct LaunchOptions;

namespace autoplay {

struct AutoplayResult {
    int level = 0;
    bool finished = false;  // the level reached its success or failure page
    bool won = false;
    int score = 0;
    int stars = 0;  // the stars the win stored; 0 for a level not won
    int shots = 0;
    int swaps = 0;
    int boosters = 0;  // boosters used
    int petsRescued = 0;
    int petsTotal = 0;
    double simulatedSeconds = 0;
    std::vector<GameState> states;  // every state the level passed through, in order
    int foreseenShots = 0;          // shots that settled where the planner expected
    int settledShots = 0;
    std::vector<PlayedShot> shotList;  // every shot, in order
};

struct AutoplayOptions {
    int level = 1;
    float skill = 1;
    Player player = Player::Expert;
    bool boosters = false;  // the player uses the boosters (see Autoplayer::boosters)
    uint32_t seed = 1;
    // A level that has not ended after this much game time is abandoned.
    double maxSeconds = 1800;
};

// Gets a fresh headless engine ready for a level: the game's asset types, object templates and
// the game scene.
void PrepareEngine(HeadlessRunner& runner);

// Plays one level to its end on a prepared engine; nothing (and `error` set) when the level
// cannot be loaded.
std::optional<AutoplayResult> PlayLevel(HeadlessRunner& runner, const AutoplayOptions& options,
                                        std::string& error);

// What the player's level has come to: its outcome, score, stars, shots and pets, and the
// planner's record (the level is the one being played).
AutoplayResult ResultOf(const Autoplayer& player);

// The one summary line of a play.
std::string FormatSummary(const AutoplayResult& result);

// True when every step of `states` is a transition the level flow allows.
bool IsAllowedSequence(const std::vector<GameState>& states, std::string* firstBadStep = nullptr);

}  // namespace autoplay

// A data folder of its own for the automated player's games when the command names none, so
// that they stay out of the player's data: made when something first asks for the data folder,
// removed with everything in it when it goes. Nothing in it outlives the run, so its preference
// store is kept in memory and the run writes no log file.
class ScratchDataFolder {
public:
    ScratchDataFolder();
    ~ScratchDataFolder();
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

private:
    std::filesystem::path path_;
};

// Plays the level of the options and prints its summary line once its progress is stored; 0
// when the level was played, 2 with a message on standard error when it cannot be, 3 when its
// progress could not be stored.
int RunAutoplay(const LaunchOptions& options);

// The gold a run with --boosters starts with in its scratch folder.
inline constexpr int ScratchBoosterGold = 1000;
