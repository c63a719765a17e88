#pragma once
// A second person model, made apart from the planner's judgement so that the two check each
// other. It sweeps the aim line across the board, reads where each aim would bring the ball to
// rest, and judges each place as a person looks at a board: the colour patch the ball joins, the
// pets in that patch, and, when it notices them, the balls and pets below that would fall. It
// then picks among those shots by how much it likes them (not always the best one), and plays the
// pick with the same hand as the project's person, so that the skill knob means the same in both.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "game/autoplay/ShotPlanner.h"

namespace autoplay {

class LineReader {
public:
    explicit LineReader(float skill = 0.6f, uint32_t seed = 1);

    float Skill() const { return skill_; }

    // What to do with the shooting colour, and the ready colour when a swap is possible.
    ShotPlanner::Decision Decide(const BoardModel& board, Vector2 start, ItemColor shooting,
                                 std::optional<ItemColor> ready);

    // How much a person likes settling `color` at the end of `path`: about 1 for a plain clear,
    // a few points more for each pet it frees; a shot that clears nothing is worth little.
    // `noticesFalls` says whether the person sees what hangs below the patch.
    static double Liking(const BoardModel& board, const ShotPath& path, ItemColor color,
                         bool noticesFalls);

private:
    // One place the line shows, with the middle aim of the run of aims that end there.
    struct Shot {
        Aim aim;
        double liking = 0;
    };
    std::vector<Shot> Read(const BoardModel& board, Vector2 start, ItemColor color);
    size_t Pick(const std::vector<Shot>& shots);

    float skill_;
    RandomStream rng_;
};

}  // namespace autoplay
