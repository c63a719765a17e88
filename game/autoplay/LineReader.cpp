#include "game/autoplay/LineReader.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {

// How a shot is liked: a clear is worth about one, each freed pet a few more.
constexpr double ClearLiking = 1;
constexpr double GroupLiking = 0.1;  // per ball of the patch cleared
constexpr double PetLiking = 2.5;
constexpr double FallLiking = 0.06;    // per ball seen to fall
constexpr double BesideLiking = 0.25;  // a ball put next to its colour, for later
constexpr double SwallowedLiking = -2;
constexpr double LostLiking = -3;

Vector2 DirectionOf(float degrees) {
    const float rad = degrees * Mathf::Deg2Rad;
    return {-std::sin(rad), std::cos(rad)};
}

bool SameEnd(const ShotPath& a, const ShotPath& b) {
    return a.end == b.end && a.slot == b.slot;
}

}  // namespace

LineReader::LineReader(float skill, uint32_t seed) : skill_(Mathf::Clamp01(skill)), rng_(seed) {}

double LineReader::Liking(const BoardModel& board, const ShotPath& path, ItemColor color,
                          bool noticesFalls) {
    if (path.end == ShotEnd::Swallowed) return SwallowedLiking;
    if (path.end != ShotEnd::Settled || path.slot < 0) return LostLiking;
    // The patch of the ball's colour that the ball would join, as the eye follows it.
    std::vector<char> taken(board.slots.size(), 0), inPatch(board.slots.size(), 0);
    for (size_t i = 0; i < board.slots.size(); ++i)
        taken[i] = board.slots[i].occupied;
    for (int g : path.passedDestory)
        taken[static_cast<size_t>(g)] = 0;
    std::vector<int> patch{path.slot};
    inPatch[static_cast<size_t>(path.slot)] = 1;
    int pets = 0;
    for (size_t k = 0; k < patch.size(); ++k) {
        const PlanSlot& s = board.slots[static_cast<size_t>(patch[k])];
        const ItemColor own = k == 0 ? color : s.color;
        for (int j = 0; j < s.nearCount; ++j) {
            const auto nb = static_cast<size_t>(s.near[j]);
            if (!taken[nb] || inPatch[nb] || !ColorsMatch(own, board.slots[nb].color)) continue;
            inPatch[nb] = 1;
            patch.push_back(s.near[j]);
            if (board.slots[nb].type == ItemTypes::Target) ++pets;
        }
    }
    const int size = static_cast<int>(patch.size());
    if (size < 3) return BesideLiking * (size - 1);
    double liking = ClearLiking + GroupLiking * size + PetLiking * pets;
    if (noticesFalls) {
        const ShotOutcome outcome = Evaluate(board, path, color);
        liking += FallLiking * outcome.loose + PetLiking * std::max(0, outcome.pets - pets);
    }
    return liking;
}

std::vector<LineReader::Shot> LineReader::Read(const BoardModel& board, Vector2 start,
                                               ItemColor color) {
    // The sweep: a few degrees at a time from wherever the finger first lands.
    const float step = 2 + 4 * (1 - skill_);
    const float first = -59.5f + static_cast<float>(rng_.Value()) * step;
    std::vector<Aim> aims;
    for (float a = first; a <= 59.5f; a += step) {
        Aim aim;
        aim.degrees = a;
        aim.direction = DirectionOf(a);
        aim.path = TraceShot(board, start, aim.direction);
        aims.push_back(std::move(aim));
    }
    // Neighbouring aims that end alike are one shot, aimed at their middle.
    std::vector<Shot> shots;
    size_t runStart = 0;
    for (size_t i = 1; i <= aims.size(); ++i) {
        if (i < aims.size() && SameEnd(aims[i].path, aims[runStart].path)) continue;
        Shot shot;
        shot.aim = aims[(runStart + i - 1) / 2];
        // What falls below a patch is seen more often by a better player.
        const bool notices = rng_.Value() < 0.35 + 0.6 * skill_;
        shot.liking = Liking(board, shot.aim.path, color, notices);
        shots.push_back(std::move(shot));
        runStart = i;
    }
    return shots;
}

size_t LineReader::Pick(const std::vector<Shot>& shots) {
    // A better player picks the shot it likes most more surely; a weaker one is swayed more.
    const double temperature = 0.15 + 1.2 * (1 - skill_);
    double best = shots.front().liking;
    for (const Shot& s : shots)
        best = std::max(best, s.liking);
    double total = 0;
    std::vector<double> weights;
    for (const Shot& s : shots) {
        weights.push_back(std::exp((s.liking - best) / temperature));
        total += weights.back();
    }
    double draw = rng_.Value() * total;
    for (size_t i = 0; i < weights.size(); ++i) {
        draw -= weights[i];
        if (draw <= 0) return i;
    }
    return weights.size() - 1;
}

ShotPlanner::Decision LineReader::Decide(const BoardModel& board, Vector2 start, ItemColor shooting,
                                         std::optional<ItemColor> ready) {
    ShotPlanner::Decision decision;
    std::vector<Shot> shots = Read(board, start, shooting);
    if (shots.empty()) return decision;
    auto bestOf = [](const std::vector<Shot>& s) {
        double best = s.front().liking;
        for (const Shot& shot : s)
            best = std::max(best, shot.liking);
        return best;
    };
    // The ready ball is in sight: a person sometimes swaps when it plainly fits better.
    if (ready && *ready != shooting && *ready != ItemColor::NONE && rng_.Value() < skill_ * 0.6f) {
        const std::vector<Shot> readyShots = Read(board, start, *ready);
        if (!readyShots.empty() && bestOf(readyShots) > bestOf(shots) + ClearLiking) {
            decision.swap = true;
            return decision;
        }
    }
    Aim aim = shots[Pick(shots)].aim;
    // The same hand as the project's person.
    const float deviation = PersonHandDeviation(skill_);
    aim.degrees = Mathf::Clamp(aim.degrees + rng_.Normal(0, deviation), -59.5f, 59.5f);
    aim.direction = DirectionOf(aim.degrees);
    aim.path = TraceShot(board, start, aim.direction);
    aim.outcome = Evaluate(board, aim.path, shooting);
    decision.aim = std::move(aim);
    return decision;
}

}  // namespace autoplay
