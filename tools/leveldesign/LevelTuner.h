#pragma once
// Settles a designed level with the automated player: the ball budget it wins with and the star
// thresholds from its scores. Plays through the real game code on a headless engine, reading the
// record from a scratch asset folder put in front of the authored ones.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/autoplay/RunAutoplay.h"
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

// How a level plays for people once its budget and stars are set for the curve.
struct PeopleReport {
    int budget = 0;
    double personWins = 0;        // share of the person model's games won (its seeds)
    double threeStars = 0;        // share of those wins with three stars
    int expertWins = 0;           // expert games won, out of the seeds
    double expertThreeStars = 0;  // share of the expert's wins with three stars
    int medianShots = 0;          // of the person's wins
    int expertMedianShots = 0;    // of the expert's wins
    int seeds = 0;
};

// The win rate the curve asks of a level: 96 % at level 1 falling in a straight line to 40 %
// at level 110, six points less on a milestone (every tenth level).
double TargetWinRate(int level);
// Star thresholds from the winning scores of the person model and of the expert (neither need
// be sorted; `people` must not be empty): one star for every win, two for the person's better
// half, three for about the person's best third, brought down toward the expert's middle score
// (but not below the person's best two fifths) where the expert scores less, since it wins in few
// shots and so clears fewer groups: good play earns three stars, and not most wins do.
// Spread out by `SpreadStars`.
std::array<int32_t, 3> StarsForPeople(std::vector<int> people, std::vector<int> expert);

// The least gap between two neighbouring star thresholds, as a share of the third: the score
// bar is 280 units across and a lit star 40, so markers closer than 15 % of the bar overlap, and
// a second star a few points under the third means nothing to a player.
constexpr int StarGapPercent = 15;
// Star thresholds a player can tell apart: the third stays (it is the level's challenge, the
// bar's scale and the base of the gold reward), the second comes down to at least the gap below
// it and the first to the gap below the second; the two lower ones multiples of 10, the first at
// least 10 (a third under 30, too small for the gaps, is raised to 30).
std::array<int32_t, 3> SpreadStars(std::array<int32_t, 3> stars);

// The expert's balls to spare: a budget is at least this many times the most balls it used on a
// tuning seed.
constexpr double ExpertSlack = 1.4;

// The most balls a level should need at its place on the curve: a board that asks for more is
// badly built (pets walled off, say) and is drawn again.
int MostBudget(int level);
// The fewest balls a designed level should give: a board that falls in a handful of shots is
// drawn again, and the budget never goes below this.
int LeastBudget(int level);

class LevelTuner {
public:
    // `scratch` is the asset folder the candidates are written to; `seeds` the automated
    // player's seeds (each one must win).
    LevelTuner(HeadlessRunner& runner, std::filesystem::path scratch, std::vector<uint32_t> seeds);
    ~LevelTuner();

    // Designs level `level` for `seed` until a board is won by every play seed with the
    // budget the plan's margin leaves; fills `out` and says how it went. Each step `harder`
    // makes the board a row deeper and gives it two more special balls.
    TuneReport Tune(int level, uint32_t seed, DesignedLevel& out, int harder = 0);

    // Sets the budget and the stars of a designed board for people: the person model (skill
    // `skill`, seeds 1 to `seeds`) wins about the curve's share of its games, the expert wins
    // every one, and three stars go to about a third of the person's wins and to most of the
    // expert's. Reports how it then plays.
    PeopleReport TuneForPeople(DesignedLevel& level, float skill, int seeds);
    // The stars from the winning scores of both players with the level's budget as it stands.
    void SetStars(DesignedLevel& level, float skill, int seeds);
    // Plays a level as it stands with both players and reports it.
    PeopleReport Measure(const DesignedLevel& level, float skill, int seeds);

private:
    struct Plays {
        bool allWon = true;
        int maxShots = 0;
        int minScore = 0;
    };
    Plays PlayAll(const DesignedLevel& level);
    // Every game of one player on the level as it stands.
    std::vector<autoplay::AutoplayResult> Games(const DesignedLevel& level, bool person,
                                                float skill, int seeds);

    HeadlessRunner& runner_;
    std::filesystem::path scratch_;
    std::vector<uint32_t> seeds_;
    std::vector<std::filesystem::path> savedRoots_;
};

}  // namespace leveldesign
