#pragma once
// Settles a designed level with the automated player: the ball budget it wins with and the star
// thresholds from its scores. Plays through the real game code on a headless engine, reading the
// record from a scratch asset folder put in front of the authored ones.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/leveldesign/LevelDesigner.h"

class HeadlessRunner;

namespace leveldesign {

struct TuneReport {
    bool ok = false;
    int attempts = 0;    // boards drawn
    int worstShots = 0;  // most balls a winning game used
    int worstScore = 0;  // lowest winning score
    std::string note;    // why it failed, when it did
};

class LevelTuner {
public:
    // `scratch` is the asset folder the candidates are written to; `seeds` the automated
    // player's seeds (each one must win).
    LevelTuner(HeadlessRunner& runner, std::filesystem::path scratch, std::vector<uint32_t> seeds);
    ~LevelTuner();

    // Designs level `level` for `seed` until a board is won by every play seed with the
    // budget the plan's margin leaves; fills `out` and says how it went.
    TuneReport Tune(int level, uint32_t seed, DesignedLevel& out);

private:
    struct Plays {
        bool allWon = true;
        int maxShots = 0;
        int minScore = 0;
    };
    Plays PlayAll(const DesignedLevel& level);

    HeadlessRunner& runner_;
    std::filesystem::path scratch_;
    std::vector<uint32_t> seeds_;
    std::vector<std::filesystem::path> savedRoots_;
};

}  // namespace leveldesign
