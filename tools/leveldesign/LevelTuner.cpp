#include "tools/leveldesign/LevelTuner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "tools/autoplay/RunAutoplay.h"

namespace leveldesign {

namespace {
constexpr int kBoards = 6;  // boards drawn for a level before giving up
constexpr int kRaises = 3;  // budget raises for a board that was won once before
// Fewer balls than this makes a level over before it has begun.
constexpr int kLeastBudget = 15;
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

TuneReport LevelTuner::Tune(int level, uint32_t seed, DesignedLevel& out) {
    TuneReport report;
    const LevelPlan plan = PlanLevel(level, seed);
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

}  // namespace leveldesign
