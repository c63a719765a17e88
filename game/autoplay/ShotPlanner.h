#pragma once
// The automated player's judgement: where a shot along a direction would settle (the game's own
// foreseen flight, the one the aim line draws), and what settling there would bring (group
// cleared, balls cut loose, pets freed, colours left).
//
// Everything here works on plain copies, so the planner can try a hundred aims per shot
// without touching the running level.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/core/ItemColor.h"
#include "game/play/FlightPath.h"

namespace autoplay {

// The planner judges aims on the same foreseen flight that the aim line shows.
using BoardModel = FlightBoard;
using PlanSlot = FlightSlot;
using ShotPath = FlightPath;
using ShotEnd = FlightEnd;

// How far along an aim the planner lets go of the pointer (the launch push depends on it).
constexpr float AimReach = 6;
// The person model at skill 1: how far apart the aims it reads off the line are, and the
// spread of its hand (both in degrees); lower skill widens both.
constexpr float PersonSweepDegrees = 1.5f;
constexpr float PersonAimError = 0.8f;
// The spread of a person's hand at a skill, in degrees (one standard deviation): the same for
// both person models, so that the skill knob means the same in both.
inline float PersonHandDeviation(float skill) {
    return PersonAimError + 2.2f * (1 - skill);
}
// What a freed pet is worth to a person weighing the shots the line shows, against 10 for each
// ball cleared: a lot, but not so much that a misjudged shot never hides one (with the planner's
// own weight of 1000 the person took every pet shot it saw, as people do not).
constexpr double PersonPetWeight = 60;
// How wrongly a person judges what a shot brings, at a skill (one standard deviation, in the
// planner's points). With the two above it is calibrated against the line reader (LineReader.h):
// at skills 0.4, 0.6 and 0.8 the two win about as often on the same levels.
inline double PersonMisjudgement(float skill) {
    return 10 + 150 * (1 - skill);
}

// What settling a ball of a colour in a slot brings about.
struct ShotOutcome {
    int groupSize = 0;  // balls of the group formed, the fired ball included
    int cleared = 0;    // balls burst (groupSize when it is 3 or more)
    int loose = 0;      // balls cut loose afterwards
    int pets = 0;       // pets freed by the burst or the fall
    int ballsLeft = 0;
    int colorsLeft = 0;
    int sameNeighbours = 0;  // neighbours of the settled ball that share its colour
    float petProximity = 0;  // how close the removed balls were to the remaining pets
    bool swallowed = false;
    double score = 0;
};

// Follows a shot from `start` along `direction` (need not be unit length), let go AimReach
// along it.
ShotPath TraceShot(const BoardModel& board, Vector2 start, Vector2 direction);

// The result of settling `color` in `slot` of `board` (after removing `passedDestory`).
ShotOutcome Evaluate(const BoardModel& board, const ShotPath& path, ItemColor color);

// Two colours form a group: either is ANY, or both are the same real colour.
bool ColorsMatch(ItemColor a, ItemColor b);

struct Aim {
    Vector2 direction;  // unit vector from the shooting ball
    float degrees = 0;  // signed angle from straight up, positive to the left
    ShotPath path;
    ShotOutcome outcome;
};

// Chooses aims. Skill 1 plays the best aim found; lower skill picks among weaker aims more often
// and shakes the hand.
class ShotPlanner {
public:
    explicit ShotPlanner(float skill = 1, uint32_t seed = 1);

    float Skill() const { return skill_; }
    void SetSkill(float skill);

    // Every aim from -limit to +limit degrees in steps of `stepDegrees`, with its path.
    std::vector<Aim> Trace(const BoardModel& board, Vector2 start, float limitDegrees = 59.5f,
                           float stepDegrees = 0.5f) const;
    // The same aims, scored for a colour.
    std::vector<Aim> Candidates(const BoardModel& board, Vector2 start, ItemColor color,
                                float limitDegrees = 59.5f, float stepDegrees = 0.5f) const;

    struct Decision {
        bool swap = false;       // turn the wheel first, then decide again
        std::optional<Aim> aim;  // the aim to play when not swapping; nothing when none settles
    };
    // What to do with the shooting colour, and the ready colour when a swap is possible.
    Decision Decide(const BoardModel& board, Vector2 start, ItemColor shooting,
                    std::optional<ItemColor> ready);
    // The same choice as a person makes it: by what the aim line shows for a sweep of aims a
    // few degrees apart, judged a little wrongly, with no plan beyond this shot, and played
    // with a hand that errs by a degree or more.
    Decision DecideAsPerson(const BoardModel& board, Vector2 start, ItemColor shooting,
                            std::optional<ItemColor> ready);
    // The aim to play with this colour, or nothing when no aim settles anywhere.
    std::optional<Aim> Choose(const BoardModel& board, Vector2 start, ItemColor color);
    // True when swapping in the ready colour is worth the turn.
    bool ShouldSwap(const BoardModel& board, Vector2 start, ItemColor shooting, ItemColor ready);

private:
    // The aims of Trace, kept while the board and the start stay the same: deciding again after
    // a swap, or after a shot that changed nothing, reads the same flights.
    const std::vector<Aim>& Traced(const BoardModel& board, Vector2 start, float limitDegrees,
                                   float stepDegrees);
    // Plays `aim` with a hand that errs by `deviation` degrees (one standard deviation).
    void ShakeHand(const BoardModel& board, Vector2 start, ItemColor color, float deviation,
                   Aim& aim);

    struct KeptAims {
        bool valid = false;
        BoardModel board;
        Vector2 start;
        float limitDegrees = 0;
        float stepDegrees = 0;
        std::vector<Aim> aims;
    };

    float skill_;
    RandomStream rng_;
    KeptAims kept_;
};

}  // namespace autoplay
