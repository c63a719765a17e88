#pragma once
// Designs level records from a seed and a difficulty curve: the board (shape, colours, pets and
// special balls), the colours dealt first, and a first guess at the ball budget. The automated
// player then settles the budget and the star thresholds (LevelTuner.h).
//
// Everything here is deterministic: the same level, seed and attempt give the same record on
// every machine (the generator uses its own random numbers, not the standard distributions).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ItemColor.h"
#include "tools/leveldesign/Motifs.h"

namespace leveldesign {

// Levels 1 to 10 are made by hand; the designer draws the boards from 11 on.
constexpr int LastHandMadeLevel = 10;
// The most rows a board has: all of them fit in view between the heads-up bar and the room the
// launcher needs.
constexpr int MostRows = 11;

// What the curve asks of a level.
struct LevelPlan {
    int level = 0;
    int colors = 3;  // playable colours on the board
    int pets = 3;
    int rows = 6;
    int specials = 0;      // special balls mixed in, in mirrored pairs
    bool stones = false;   // pets sit behind stones, freed by cutting loose what holds them
    int largestGroup = 8;  // balls of one colour that touch, at most
    Motif motif = Motif::Heart;
    // The special kind the level's stretch is about (a catalogue index; -1 for change balls, 0
    // for none), and whether it is the only kind on the board (the stretch's first level).
    int featured = 0;
    bool onlyFeatured = false;
    // Every tenth level closes its stretch as its hardest.
    bool milestone = false;
    // Balls left over, as a share of the balls the player used, once the budget is settled.
    double margin = 0.4;
};

struct DesignedLevel {
    int level = 0;
    LevelPlan plan;
    std::vector<int32_t> map;  // LevelData::MapSize entries
    std::vector<ItemColor> fixedColor;
    int limitCount = 0;
    std::array<int32_t, 3> starScore{};
};

// The plan of `level` (11 and up) for `seed`.
LevelPlan PlanLevel(int level, uint32_t seed);

// A fresh board for the plan; `attempt` draws another board for the same plan.
DesignedLevel DesignLevel(const LevelPlan& plan, uint32_t seed, int attempt);

// The most balls a board lets one ball hold up alone: a part hanging by one ball falls whole to
// one cut, and a picture made of such parts gives itself away.
constexpr int MostHeldByOne = 5;
// The most balls that fall when one ball of `map` (LevelData::MapSize entries) goes alone.
int MostHeldByOneBall(const std::vector<int32_t>& map);

// Star thresholds from the worst winning score of the automated player: three stars at that
// score, two at 65 % and one at 35 %, each rounded down to 50 and kept strictly ascending.
std::array<int32_t, 3> StarThresholds(int worstWinningScore);

// Why the record would not make a sound level (empty when it would): balls outside the
// catalogue, a broken block of rows, balls that do not hang from the top, no pets, dealt
// colours that are not on the board, thresholds out of order.
std::string CheckLevel(const DesignedLevel& level);

// The record as a "LevelData" file, laid out like the hand-made ones (one grid row a line).
std::string ToJson(const DesignedLevel& level);
// A record read back (board, dealt colours, budget, stars); empty `error` when it reads.
DesignedLevel FromJson(int level, const std::string& text, std::string& error);

}  // namespace leveldesign
