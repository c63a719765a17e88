#include "tools/autoplay/ShotPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace autoplay {

namespace {

// Weights of what a shot brings. Pets win the level, so one freed pet outweighs any clearing.
constexpr double PetWeight = 1000;
constexpr double ClearedWeight = 10;
constexpr double LooseWeight = 14;
constexpr double NeighbourWeight = 4;
constexpr double ColorWeight = 3;
constexpr double ProximityWeight = 25;
constexpr double SwallowedPenalty = 200;
constexpr double LostPenalty = 1000;
// Aims that reach the same slot over a wider range are safer against small aiming errors.
constexpr double WidthWeight = 2;

// Per-slot scratch flags on the stack: the planner tries hundreds of aims a shot.
using Flags = std::array<char, BoardModel::MaxSlots>;

Flags Occupancy(const BoardModel& board) {
    Flags taken{};
    for (size_t i = 0; i < board.slots.size(); ++i)
        taken[i] = board.slots[i].occupied;
    return taken;
}

}  // namespace

bool ColorsMatch(ItemColor a, ItemColor b) {
    if (a == ItemColor::ANY || b == ItemColor::ANY) return true;
    return a == b && a != ItemColor::NONE;
}

ShotPath TraceShot(const BoardModel& board, Vector2 start, Vector2 direction) {
    return TraceFlight(board, start, start + direction.Normalized() * AimReach);
}

ShotOutcome Evaluate(const BoardModel& board, const ShotPath& path, ItemColor color) {
    ShotOutcome out;
    if (path.end == ShotEnd::Swallowed) {
        out.swallowed = true;
        out.score = -SwallowedPenalty;
        return out;
    }
    if (path.end != ShotEnd::Settled || path.slot < 0) {
        out.score = -LostPenalty;
        return out;
    }
    const size_t count = board.slots.size();
    Flags taken = Occupancy(board);
    if (count > BoardModel::MaxSlots) return out;
    std::array<ItemColor, BoardModel::MaxSlots> colors;
    for (size_t i = 0; i < count; ++i)
        colors[i] = board.slots[i].color;
    Flags removed{};
    for (int g : path.passedDestory)
        taken[g] = 0;
    taken[path.slot] = 1;
    colors[path.slot] = color;

    // The group, grown from each member by the colour rule against that member.
    std::vector<int> group{path.slot};
    Flags inGroup{};
    inGroup[path.slot] = 1;
    for (size_t k = 0; k < group.size(); ++k) {
        const PlanSlot& s = board.slots[group[k]];
        for (int j = 0; j < s.nearCount; ++j) {
            const int nb = s.near[j];
            if (!taken[nb] || inGroup[nb] || !ColorsMatch(colors[group[k]], colors[nb])) continue;
            inGroup[nb] = 1;
            group.push_back(nb);
        }
    }
    out.groupSize = static_cast<int>(group.size());
    out.sameNeighbours = 0;
    const PlanSlot& settled = board.slots[path.slot];
    for (int j = 0; j < settled.nearCount; ++j) {
        const int nb = settled.near[j];
        if (taken[nb] && nb != path.slot && ColorsMatch(color, colors[nb])) ++out.sameNeighbours;
    }
    if (out.groupSize >= 3) {
        out.cleared = out.groupSize;
        for (int g : group) {
            taken[g] = 0;
            removed[g] = 1;
            if (board.slots[g].type == ItemTypes::Target) ++out.pets;
        }
    }

    // Whatever no longer hangs from the first row falls.
    Flags hangs{};
    std::vector<int> queue;
    const int firstRowEnd = board.rowStart.size() > 1 ? board.rowStart[1] : static_cast<int>(count);
    for (int i = 0; i < firstRowEnd; ++i) {
        if (taken[i]) {
            hangs[i] = 1;
            queue.push_back(i);
        }
    }
    for (size_t k = 0; k < queue.size(); ++k) {
        const PlanSlot& s = board.slots[queue[k]];
        for (int j = 0; j < s.nearCount; ++j) {
            const int nb = s.near[j];
            if (taken[nb] && !hangs[nb]) {
                hangs[nb] = 1;
                queue.push_back(nb);
            }
        }
    }
    uint32_t colorMask = 0;
    std::vector<int> petsLeft;
    for (size_t i = 0; i < count; ++i) {
        if (!taken[i]) continue;
        if (!hangs[i]) {
            ++out.loose;
            removed[i] = 1;
            if (board.slots[i].type == ItemTypes::Target) ++out.pets;
            continue;
        }
        ++out.ballsLeft;
        if (IsPlayableColor(colors[i])) colorMask |= 1u << static_cast<int>(colors[i]);
        if (board.slots[i].type == ItemTypes::Target) petsLeft.push_back(static_cast<int>(i));
    }
    out.colorsLeft = __builtin_popcount(colorMask);

    // Clearing the way to a pet is worth something even before the pet comes free.
    if (!petsLeft.empty()) {
        for (size_t i = 0; i < count; ++i) {
            if (!removed[i]) continue;
            float nearest = std::numeric_limits<float>::max();
            for (int p : petsLeft) {
                nearest =
                    std::min(nearest, Vector2::Distance(board.slots[i].pos, board.slots[p].pos));
            }
            out.petProximity += 1.f / (1.f + nearest);
        }
    }

    out.score = out.pets * PetWeight + out.cleared * ClearedWeight + out.loose * LooseWeight -
                out.colorsLeft * ColorWeight + out.petProximity * ProximityWeight;
    if (out.cleared == 0) out.score += out.sameNeighbours * NeighbourWeight;
    return out;
}

ShotPlanner::ShotPlanner(float skill, uint32_t seed) : skill_(0), rng_(seed) {
    SetSkill(skill);
}

void ShotPlanner::SetSkill(float skill) {
    skill_ = Mathf::Clamp01(skill);
}

namespace {

Vector2 DirectionOf(float degrees) {
    const float rad = degrees * Mathf::Deg2Rad;
    return {-std::sin(rad), std::cos(rad)};
}

bool SameEnd(const ShotPath& a, const ShotPath& b) {
    return a.end == b.end && a.slot == b.slot && a.passedDestory == b.passedDestory;
}

// A run of neighbouring aims that end the same way; its middle aim is the safest to play.
struct AimRun {
    size_t first = 0;
    size_t last = 0;
    double score = 0;
};

// Scores the aims with a colour: one evaluation per run of aims that end alike, since they
// bring the same. Returns the runs, best first.
std::vector<AimRun> ScoreRuns(const BoardModel& board, std::vector<Aim>& aims, ItemColor color) {
    std::vector<AimRun> runs;
    for (size_t i = 0; i < aims.size(); ++i) {
        if (!runs.empty() && SameEnd(aims[runs.back().last].path, aims[i].path)) {
            runs.back().last = i;
            aims[i].outcome = aims[runs.back().first].outcome;
            continue;
        }
        aims[i].outcome = Evaluate(board, aims[i].path, color);
        runs.push_back({i, i, 0});
    }
    for (AimRun& r : runs) {
        r.score = aims[r.first].outcome.score +
                  WidthWeight * std::log(1.0 + static_cast<double>(r.last - r.first));
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const AimRun& a, const AimRun& b) { return a.score > b.score; });
    return runs;
}

}  // namespace

std::vector<Aim> ShotPlanner::Trace(const BoardModel& board, Vector2 start, float limitDegrees,
                                    float stepDegrees) const {
    std::vector<Aim> aims;
    if (stepDegrees <= 0) return aims;
    for (float a = -limitDegrees; a <= limitDegrees + 1e-4f; a += stepDegrees) {
        Aim aim;
        aim.degrees = a;
        aim.direction = DirectionOf(a);
        aim.path = TraceShot(board, start, aim.direction);
        aims.push_back(std::move(aim));
    }
    return aims;
}

std::vector<Aim> ShotPlanner::Candidates(const BoardModel& board, Vector2 start, ItemColor color,
                                         float limitDegrees, float stepDegrees) const {
    std::vector<Aim> aims = Trace(board, start, limitDegrees, stepDegrees);
    ScoreRuns(board, aims, color);
    return aims;
}

ShotPlanner::Decision ShotPlanner::Decide(const BoardModel& board, Vector2 start,
                                          ItemColor shooting, std::optional<ItemColor> ready) {
    Decision decision;
    std::vector<Aim> aims = Trace(board, start);
    std::vector<AimRun> runs = ScoreRuns(board, aims, shooting);
    if (runs.empty()) return decision;

    // Only a player who looks ahead thinks of swapping at all.
    if (ready && *ready != shooting && *ready != ItemColor::NONE && rng_.Value() <= skill_) {
        std::vector<Aim> readyAims = aims;
        std::vector<AimRun> readyRuns = ScoreRuns(board, readyAims, *ready);
        if (!readyRuns.empty() && readyRuns.front().score > runs.front().score + ClearedWeight) {
            decision.swap = true;
            return decision;
        }
    }

    size_t pick = 0;
    if (rng_.Value() > skill_) {
        // A weaker player settles for any of the better half of the shots.
        pick = static_cast<size_t>(rng_.Range(0, static_cast<int>((runs.size() - 1) / 2) + 1));
    }
    const AimRun& run = runs[pick];
    Aim chosen = aims[(run.first + run.last) / 2];
    if (skill_ < 1) ShakeHand(board, start, shooting, (1 - skill_) * 4, chosen);
    decision.aim = std::move(chosen);
    return decision;
}

void ShotPlanner::ShakeHand(const BoardModel& board, Vector2 start, ItemColor color,
                            float deviation, Aim& aim) {
    aim.degrees = Mathf::Clamp(aim.degrees + rng_.Normal(0, deviation), -59.5f, 59.5f);
    aim.direction = DirectionOf(aim.degrees);
    aim.path = TraceShot(board, start, aim.direction);
    aim.outcome = Evaluate(board, aim.path, color);
}

ShotPlanner::Decision ShotPlanner::DecideAsPerson(const BoardModel& board, Vector2 start,
                                                  ItemColor shooting,
                                                  std::optional<ItemColor> ready) {
    Decision decision;
    // A person sweeps the line across the board a few degrees at a time, reads where it ends
    // and what settling there would bring, misjudges a little, and does not plan further.
    const float sweep = PersonSweepDegrees + 4.5f * (1 - skill_);
    std::vector<Aim> aims = Trace(board, start, 59.5f, sweep);
    const float misjudge = 4 + 30 * (1 - skill_);
    auto judge = [&](std::vector<Aim>& traced, ItemColor color) {
        std::vector<AimRun> runs = ScoreRuns(board, traced, color);
        for (AimRun& r : runs)
            r.score += rng_.Normal(0, misjudge);
        std::stable_sort(runs.begin(), runs.end(),
                         [](const AimRun& a, const AimRun& b) { return a.score > b.score; });
        return runs;
    };
    std::vector<AimRun> runs = judge(aims, shooting);
    if (runs.empty()) return decision;

    // The ready ball is in sight: a person sometimes swaps when it plainly fits better.
    if (ready && *ready != shooting && *ready != ItemColor::NONE && rng_.Value() <= skill_ * 0.6f) {
        std::vector<Aim> readyAims = aims;
        std::vector<AimRun> readyRuns = judge(readyAims, *ready);
        if (!readyRuns.empty() &&
            readyRuns.front().score > runs.front().score + 2 * ClearedWeight) {
            decision.swap = true;
            return decision;
        }
    }

    const AimRun& run = runs.front();
    Aim chosen = aims[(run.first + run.last) / 2];
    // The hand is never quite where the eye meant it to be.
    ShakeHand(board, start, shooting, PersonAimError + 2.2f * (1 - skill_), chosen);
    decision.aim = std::move(chosen);
    return decision;
}

std::optional<Aim> ShotPlanner::Choose(const BoardModel& board, Vector2 start, ItemColor color) {
    return Decide(board, start, color, std::nullopt).aim;
}

bool ShotPlanner::ShouldSwap(const BoardModel& board, Vector2 start, ItemColor shooting,
                             ItemColor ready) {
    return Decide(board, start, shooting, ready).swap;
}

}  // namespace autoplay
