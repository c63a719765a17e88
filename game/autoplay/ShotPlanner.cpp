#include "game/autoplay/ShotPlanner.h"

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

// What every evaluation on a board starts from, read once for all the ends weighed on it.
struct BoardFacts {
    Flags taken{};
    std::array<ItemColor, BoardModel::MaxSlots> colors{};
    size_t end = 0;  // one past the last occupied slot: nothing beyond it hangs or falls
};

BoardFacts FactsOf(const BoardModel& board) {
    BoardFacts facts;
    const size_t count = std::min(board.slots.size(), BoardModel::MaxSlots);
    for (size_t i = 0; i < count; ++i) {
        const PlanSlot& s = board.slots[i];
        facts.taken[i] = s.occupied;
        facts.colors[i] = s.color;
        if (s.occupied) facts.end = i + 1;
    }
    return facts;
}

ShotOutcome EvaluateOn(const BoardModel& board, const BoardFacts& facts, const ShotPath& path,
                       ItemColor color);

}  // namespace

bool ColorsMatch(ItemColor a, ItemColor b) {
    if (a == ItemColor::ANY || b == ItemColor::ANY) return true;
    return a == b && a != ItemColor::NONE;
}

ShotPath TraceShot(const BoardModel& board, Vector2 start, Vector2 direction) {
    return TraceFlight(board, start, start + direction.Normalized() * AimReach);
}

ShotOutcome Evaluate(const BoardModel& board, const ShotPath& path, ItemColor color) {
    return EvaluateOn(board, FactsOf(board), path, color);
}

namespace {

ShotOutcome EvaluateOn(const BoardModel& board, const BoardFacts& facts, const ShotPath& path,
                       ItemColor color) {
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
    if (board.slots.size() > BoardModel::MaxSlots) return out;
    // Slots past the last ball and the settled one stay empty whatever happens.
    const size_t count = std::max(facts.end, static_cast<size_t>(path.slot) + 1);
    Flags taken = facts.taken;
    std::array<ItemColor, BoardModel::MaxSlots> colors = facts.colors;
    Flags removed{};
    for (int g : path.passedDestory)
        taken[g] = 0;
    taken[path.slot] = 1;
    colors[path.slot] = color;

    // The group, grown from each member by the colour rule against that member. The lists
    // live on the stack: the planner evaluates hundreds of ends a shot.
    std::array<int16_t, BoardModel::MaxSlots> group;
    size_t groupCount = 0;
    group[groupCount++] = static_cast<int16_t>(path.slot);
    Flags inGroup{};
    inGroup[path.slot] = 1;
    for (size_t k = 0; k < groupCount; ++k) {
        const PlanSlot& s = board.slots[group[k]];
        for (int j = 0; j < s.nearCount; ++j) {
            const int nb = s.near[j];
            if (!taken[nb] || inGroup[nb] || !ColorsMatch(colors[group[k]], colors[nb])) continue;
            inGroup[nb] = 1;
            group[groupCount++] = static_cast<int16_t>(nb);
        }
    }
    out.groupSize = static_cast<int>(groupCount);
    out.sameNeighbours = 0;
    const PlanSlot& settled = board.slots[path.slot];
    for (int j = 0; j < settled.nearCount; ++j) {
        const int nb = settled.near[j];
        if (taken[nb] && nb != path.slot && ColorsMatch(color, colors[nb])) ++out.sameNeighbours;
    }
    if (out.groupSize >= 3) {
        out.cleared = out.groupSize;
        for (size_t k = 0; k < groupCount; ++k) {
            const int g = group[k];
            taken[g] = 0;
            removed[g] = 1;
            if (board.slots[g].type == ItemTypes::Target) ++out.pets;
        }
    }

    // Whatever no longer hangs from the first row falls.
    Flags hangs{};
    std::array<int16_t, BoardModel::MaxSlots> queue;
    size_t queued = 0;
    const int firstRowEnd =
        std::min(board.rowStart.size() > 1 ? board.rowStart[1] : static_cast<int>(count),
                 static_cast<int>(count));
    for (int i = 0; i < firstRowEnd; ++i) {
        if (taken[i]) {
            hangs[i] = 1;
            queue[queued++] = static_cast<int16_t>(i);
        }
    }
    for (size_t k = 0; k < queued; ++k) {
        const PlanSlot& s = board.slots[queue[k]];
        for (int j = 0; j < s.nearCount; ++j) {
            const int nb = s.near[j];
            if (taken[nb] && !hangs[nb]) {
                hangs[nb] = 1;
                queue[queued++] = static_cast<int16_t>(nb);
            }
        }
    }
    uint32_t colorMask = 0;
    std::array<int16_t, BoardModel::MaxSlots> petsLeft;
    size_t petCount = 0;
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
        if (board.slots[i].type == ItemTypes::Target)
            petsLeft[petCount++] = static_cast<int16_t>(i);
    }
    out.colorsLeft = __builtin_popcount(colorMask);

    // Clearing the way to a pet is worth something even before the pet comes free.
    if (petCount > 0) {
        for (size_t i = 0; i < count; ++i) {
            if (!removed[i]) continue;
            float nearest = std::numeric_limits<float>::max();
            for (size_t k = 0; k < petCount; ++k) {
                const int p = petsLeft[k];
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

}  // namespace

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
    ShotOutcome outcome;  // what each of its aims brings
};

// Scores the aims with a colour: one evaluation per end, since aims that end alike bring the
// same (neighbouring ones form a run; a slot met again from another side is looked up). Returns
// the runs, best first.
std::vector<AimRun> ScoreRuns(const BoardModel& board, const std::vector<Aim>& aims,
                              ItemColor color) {
    std::vector<AimRun> runs;
    const BoardFacts facts = FactsOf(board);
    std::array<int16_t, BoardModel::MaxSlots> runOfSlot;
    runOfSlot.fill(-1);
    for (size_t i = 0; i < aims.size(); ++i) {
        const ShotPath& path = aims[i].path;
        if (!runs.empty() && SameEnd(aims[runs.back().last].path, path)) {
            runs.back().last = i;
            continue;
        }
        AimRun run{i, i, 0, {}};
        const bool indexed = path.end == ShotEnd::Settled && path.slot >= 0 &&
                             path.slot < static_cast<int>(BoardModel::MaxSlots);
        const int seen = indexed ? runOfSlot[path.slot] : -1;
        if (seen >= 0 && SameEnd(aims[runs[seen].first].path, path)) {
            run.outcome = runs[seen].outcome;
        } else {
            run.outcome = EvaluateOn(board, facts, path, color);
            if (indexed) runOfSlot[path.slot] = static_cast<int16_t>(runs.size());
        }
        runs.push_back(run);
    }
    for (AimRun& r : runs) {
        r.score =
            r.outcome.score + WidthWeight * std::log(1.0 + static_cast<double>(r.last - r.first));
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const AimRun& a, const AimRun& b) { return a.score > b.score; });
    return runs;
}

// The middle aim of a run, with what it brings.
Aim MiddleOf(const std::vector<Aim>& aims, const AimRun& run) {
    Aim aim = aims[(run.first + run.last) / 2];
    aim.outcome = run.outcome;
    return aim;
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

const std::vector<Aim>& ShotPlanner::Traced(const BoardModel& board, Vector2 start,
                                            float limitDegrees, float stepDegrees) {
    const bool same = kept_.valid && kept_.start == start && kept_.limitDegrees == limitDegrees &&
                      kept_.stepDegrees == stepDegrees && kept_.board == board;
    if (!same) {
        kept_.aims = Trace(board, start, limitDegrees, stepDegrees);
        kept_.board = board;
        kept_.start = start;
        kept_.limitDegrees = limitDegrees;
        kept_.stepDegrees = stepDegrees;
        kept_.valid = true;
    }
    return kept_.aims;
}

std::vector<Aim> ShotPlanner::Candidates(const BoardModel& board, Vector2 start, ItemColor color,
                                         float limitDegrees, float stepDegrees) const {
    std::vector<Aim> aims = Trace(board, start, limitDegrees, stepDegrees);
    for (const AimRun& run : ScoreRuns(board, aims, color)) {
        for (size_t i = run.first; i <= run.last; ++i)
            aims[i].outcome = run.outcome;
    }
    return aims;
}

ShotPlanner::Decision ShotPlanner::Decide(const BoardModel& board, Vector2 start,
                                          ItemColor shooting, std::optional<ItemColor> ready) {
    Decision decision;
    const std::vector<Aim>& aims = Traced(board, start, 59.5f, 0.5f);
    std::vector<AimRun> runs = ScoreRuns(board, aims, shooting);
    if (runs.empty()) return decision;

    // Only a player who looks ahead thinks of swapping at all.
    if (ready && *ready != shooting && *ready != ItemColor::NONE && rng_.Value() <= skill_) {
        std::vector<AimRun> readyRuns = ScoreRuns(board, aims, *ready);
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
    Aim chosen = MiddleOf(aims, runs[pick]);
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
    const std::vector<Aim>& aims = Traced(board, start, 59.5f, sweep);
    const double misjudge = PersonMisjudgement(skill_);
    auto judge = [&](const std::vector<Aim>& traced, ItemColor color) {
        std::vector<AimRun> runs = ScoreRuns(board, traced, color);
        for (AimRun& r : runs) {
            r.score += rng_.Normal(0, misjudge) - r.outcome.pets * (PetWeight - PersonPetWeight);
        }
        std::stable_sort(runs.begin(), runs.end(),
                         [](const AimRun& a, const AimRun& b) { return a.score > b.score; });
        return runs;
    };
    std::vector<AimRun> runs = judge(aims, shooting);
    if (runs.empty()) return decision;

    // The ready ball is in sight: a person sometimes swaps when it plainly fits better.
    if (ready && *ready != shooting && *ready != ItemColor::NONE && rng_.Value() <= skill_ * 0.6f) {
        std::vector<AimRun> readyRuns = judge(aims, *ready);
        if (!readyRuns.empty() &&
            readyRuns.front().score > runs.front().score + 2 * ClearedWeight) {
            decision.swap = true;
            return decision;
        }
    }

    Aim chosen = MiddleOf(aims, runs.front());
    // The hand is never quite where the eye meant it to be.
    ShakeHand(board, start, shooting, PersonHandDeviation(skill_), chosen);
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
