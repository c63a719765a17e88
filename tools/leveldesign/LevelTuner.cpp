#include "tools/leveldesign/LevelTuner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "game/autoplay/RunAutoplay.h"

namespace leveldesign {

namespace {
constexpr int kBoards = 6;  // boards drawn for a level before giving up
constexpr int kRaises = 3;  // budget raises for a board that was won once before
// Fewer balls than this makes a level over before it has begun.
constexpr int kLeastBudget = 15;
// Rounds of replaying a level with a budget set for people before it is kept.
constexpr int kPeopleRounds = 5;
// A board that takes more shots than this drags; another board is drawn while there are some.
constexpr int kMostShots = 60;
}  // namespace

LevelTuner::LevelTuner(HeadlessRunner& runner, std::filesystem::path scratch,
                       std::vector<uint32_t> seeds)
    : runner_(runner), scratch_(std::move(scratch)), seeds_(std::move(seeds)) {
    std::filesystem::create_directories(scratch_ / "Level");
    savedRoots_ = AssetStore::Instance().Roots();
    std::vector<std::filesystem::path> roots{scratch_};
    roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
    AssetStore::Instance().SetRoots(roots);
}

LevelTuner::~LevelTuner() {
    AssetStore::Instance().SetRoots(savedRoots_);
    AssetStore::Instance().ClearCache();
}

LevelTuner::Plays LevelTuner::PlayAll(const DesignedLevel& level) {
    std::ofstream(scratch_ / "Level" / (std::to_string(level.level) + ".json")) << ToJson(level);
    AssetStore::Instance().ClearCache();
    Plays plays;
    plays.minScore = std::numeric_limits<int>::max();
    for (uint32_t seed : seeds_) {
        autoplay::AutoplayOptions options;
        options.level = level.level;
        options.seed = seed;
        options.maxSeconds = 1200;
        std::string error;
        auto result = autoplay::PlayLevel(runner_, options, error);
        if (!result || !result->won) {
            plays.allWon = false;
            return plays;
        }
        plays.maxShots = std::max(plays.maxShots, result->shots);
        plays.minScore = std::min(plays.minScore, result->score);
    }
    return plays;
}

TuneReport LevelTuner::Tune(int level, uint32_t seed, DesignedLevel& out, int harder) {
    TuneReport report;
    LevelPlan plan = PlanLevel(level, seed);
    plan.rows = std::min(MostRows, plan.rows + harder);
    plan.specials += 2 * harder;
    // With the budget the curve allows; a loss gives the margin back bit by bit.
    auto settle = [&](DesignedLevel candidate, const Plays& open) {
        double margin = plan.margin;
        for (int raise = 0; raise <= kRaises; ++raise) {
            const int budget = std::clamp(
                open.maxShots + std::max(3, static_cast<int>(std::ceil(open.maxShots * margin))),
                kLeastBudget, 255);
            candidate.limitCount = budget;
            Plays tight = PlayAll(candidate);
            if (tight.allWon) {
                candidate.starScore = StarThresholds(tight.minScore);
                report.ok = true;
                report.worstShots = tight.maxShots;
                report.worstScore = tight.minScore;
                report.note.clear();
                out = candidate;
                return true;
            }
            margin += 0.15;
        }
        report.note = "lost with every budget tried";
        return false;
    };
    // The board that took the fewest shots among those that drag, kept in case all of them do.
    std::optional<std::pair<DesignedLevel, Plays>> slowest;
    for (int attempt = 0; attempt < kBoards; ++attempt) {
        report.attempts = attempt + 1;
        DesignedLevel candidate = DesignLevel(plan, seed, attempt);
        if (std::string why = CheckLevel(candidate); !why.empty()) {
            report.note = why;
            continue;
        }
        // First with plenty of balls, to learn what the board takes.
        Plays open = PlayAll(candidate);
        if (!open.allWon) {
            report.note = "not won with a generous budget";
            continue;
        }
        if (open.maxShots > kMostShots) {
            if (!slowest || open.maxShots < slowest->second.maxShots)
                slowest.emplace(candidate, open);
            report.note = "drags: too many shots";
            continue;
        }
        if (settle(candidate, open)) return report;
    }
    if (slowest) settle(slowest->first, slowest->second);
    return report;
}

double TargetWinRate(int level) {
    const double curve = 0.96 - 0.56 * std::clamp((level - 1) / 109.0, 0.0, 1.0);
    // A milestone plays as the hardest of its stretch.
    return level % 10 == 0 ? curve - 0.06 : curve;
}

std::array<int32_t, 3> StarsForPeople(std::vector<int> people, std::vector<int> expert) {
    std::sort(people.begin(), people.end());
    std::sort(expert.begin(), expert.end());
    auto at = [](const std::vector<int>& scores, double q) {
        return scores[std::min(scores.size() - 1,
                               static_cast<size_t>(q * static_cast<double>(scores.size())))];
    };
    auto down10 = [](double v) { return static_cast<int32_t>(std::floor(v / 10.0)) * 10; };
    int32_t three = down10(at(people, 0.67)) + 10;
    int32_t least = people.front();
    if (!expert.empty()) {
        three = std::min(three, std::max(down10(at(expert, 0.5)), down10(at(people, 0.6))));
        least = std::min(least, expert.front());
    }
    std::array<int32_t, 3> stars{down10(least * 0.8), down10(at(people, 0.4)), three};
    stars[1] = std::min(stars[1], stars[2] - 10);
    stars[0] = std::max(10, std::min(stars[0], stars[1] - 10));
    stars[1] = std::max(stars[1], stars[0] + 10);
    stars[2] = std::max(stars[2], stars[1] + 10);
    return SpreadStars(stars);
}

std::array<int32_t, 3> SpreadStars(std::array<int32_t, 3> stars) {
    // Below 30 there is no room for two gaps of 10 over a first star of 10.
    stars[2] = std::max(stars[2], 30);
    // In whole numbers: 15 % of 600 is 90 exactly, not a hair above it.
    const int32_t gap = std::max(10, (stars[2] * StarGapPercent + 999) / 1000 * 10);
    auto down10 = [](int32_t v) { return v / 10 * 10; };
    stars[1] = std::max(10 + gap, down10(std::min(stars[1], stars[2] - gap)));
    stars[0] = std::max(10, down10(std::min(stars[0], stars[1] - gap)));
    return stars;
}

int LeastBudget(int level) {
    return level <= LastHandMadeLevel ? kLeastBudget / 3 : 10 + (level - 11) / 9;
}

int MostBudget(int level) {
    return 28 + static_cast<int>(std::lround(0.3 * std::clamp(level, 1, 110)));
}

std::vector<autoplay::AutoplayResult> LevelTuner::Games(const DesignedLevel& level, bool person,
                                                        float skill, int seeds) {
    std::ofstream(scratch_ / "Level" / (std::to_string(level.level) + ".json")) << ToJson(level);
    AssetStore::Instance().ClearCache();
    std::vector<autoplay::AutoplayResult> games;
    for (int seed = 1; seed <= seeds; ++seed) {
        autoplay::AutoplayOptions options;
        options.level = level.level;
        options.seed = static_cast<uint32_t>(seed);
        options.player = person ? Player::Person : Player::Expert;
        options.skill = person ? skill : 1;
        options.maxSeconds = 1200;
        std::string error;
        auto result = autoplay::PlayLevel(runner_, options, error);
        games.push_back(result.value_or(autoplay::AutoplayResult{}));
    }
    return games;
}

PeopleReport LevelTuner::Measure(const DesignedLevel& level, float skill, int seeds) {
    PeopleReport report;
    report.budget = level.limitCount;
    report.seeds = seeds;
    int wins = 0, three = 0;
    std::vector<int> shots;
    for (const auto& g : Games(level, true, skill, seeds)) {
        wins += g.won;
        three += g.won && g.stars == 3;
        if (g.won) shots.push_back(g.shots);
    }
    std::sort(shots.begin(), shots.end());
    report.medianShots = shots.empty() ? 0 : shots[shots.size() / 2];
    report.personWins = static_cast<double>(wins) / seeds;
    report.threeStars = wins > 0 ? static_cast<double>(three) / wins : 0;
    int expertThree = 0;
    std::vector<int> expertShots;
    for (const auto& g : Games(level, false, 1, seeds)) {
        report.expertWins += g.won;
        expertThree += g.won && g.stars == 3;
        if (g.won) expertShots.push_back(g.shots);
    }
    std::sort(expertShots.begin(), expertShots.end());
    report.expertMedianShots = expertShots.empty() ? 0 : expertShots[expertShots.size() / 2];
    report.expertThreeStars =
        report.expertWins > 0 ? static_cast<double>(expertThree) / report.expertWins : 0;
    return report;
}

PeopleReport LevelTuner::TuneForPeople(DesignedLevel& level, float skill, int seeds) {
    // With balls to spare, each game shows the shots it needs; a game plays the same whatever
    // the budget (its seed deals the same balls), so the budget decides which of them are won.
    DesignedLevel open = level;
    open.limitCount = 255;
    std::vector<int> needed;
    for (const auto& g : Games(open, true, skill, seeds)) {
        needed.push_back(g.won ? g.shots : std::numeric_limits<int>::max());
    }
    std::sort(needed.begin(), needed.end());
    const int winners =
        std::clamp(static_cast<int>(std::lround(TargetWinRate(level.level) * seeds)), 1, seeds);
    int budget = needed[static_cast<size_t>(winners - 1)];
    int expertMost = 0;
    for (const auto& g : Games(open, false, 1, seeds)) {
        expertMost = std::max(expertMost, g.won ? g.shots : 255);
    }
    // The expert always gets through; a board people cannot finish takes the most they used.
    if (budget == std::numeric_limits<int>::max()) {
        budget = expertMost + 2;
        for (int n : needed) {
            if (n != std::numeric_limits<int>::max()) budget = std::max(budget, n);
        }
    }
    level.limitCount = std::clamp(std::max(budget, expertMost + 1), LeastBudget(level.level), 255);

    // A tight budget changes the last deals, so the games are played again with it: more
    // balls while the expert loses one or people fall well short of the curve, fewer while
    // people win well above it.
    const double target = TargetWinRate(level.level);
    PeopleReport report = Measure(level, skill, seeds);
    for (int round = 0; round < kPeopleRounds; ++round) {
        const int step = std::max(1, level.limitCount / 20);
        if (report.expertWins < seeds || report.personWins < target - 0.1) {
            level.limitCount = std::min(255, level.limitCount + step);
        } else if (report.personWins > target + 0.1 &&
                   level.limitCount > LeastBudget(level.level)) {
            DesignedLevel fewer = level;
            fewer.limitCount -= step;
            const PeopleReport tighter = Measure(fewer, skill, seeds);
            if (tighter.expertWins < seeds || tighter.personWins < target - 0.1) break;
            level = fewer;
            report = tighter;
            continue;
        } else {
            break;
        }
        report = Measure(level, skill, seeds);
    }
    // The expert wins every game, whatever that costs the curve, and with balls to spare: a
    // two fifths more than it ever needed here, so that it wins on deals it was not tuned on too.
    level.limitCount =
        std::clamp(static_cast<int>(std::ceil(expertMost * ExpertSlack)), level.limitCount, 255);
    for (int round = 0; round < kPeopleRounds && report.expertWins < seeds; ++round) {
        level.limitCount = std::min(255, level.limitCount + std::max(2, level.limitCount / 10));
        report = Measure(level, skill, seeds);
    }

    SetStars(level, skill, seeds);
    return Measure(level, skill, seeds);
}

void LevelTuner::SetStars(DesignedLevel& level, float skill, int seeds) {
    auto winningScores = [&](bool person) {
        std::vector<int> scores;
        for (const auto& g : Games(level, person, person ? skill : 1, seeds)) {
            if (g.won) scores.push_back(g.score);
        }
        return scores;
    };
    const std::vector<int> people = winningScores(true);
    if (!people.empty()) level.starScore = StarsForPeople(people, winningScores(false));
}

}  // namespace leveldesign
