#pragma once
// The rules of the boosters a player buys with gold inside a level: when one may be used, what
// it costs, and what it does to the level being played. A booster owned is used before any is
// bought; either way it takes one tap. What each one does:
//   RainbowPearl   the launcher's ball becomes a rainbow pearl (it stays one when swapped)
//   BlastBall      the launcher's ball clears two rings around the slot it lands in
//   FiveMoreBalls  five more balls in the budget, once per level
// Prices, the uses allowed per level and the price above which a use asks first are tunables
// (ConfigData). Each use is logged, sent as the usage event "booster_use" and recorded on the
// level's runtime, whose result then counts as won with boosters.

#include "game/core/BoosterType.h"

class Ball;

enum class BoosterRefusal {
    None,            // it can be used
    NoLevel,         // no level is being played
    NotPlaying,      // the level is not waiting for a shot
    NoBall,          // no ball in the launcher's shooting place
    AlreadyBoosted,  // the launcher's ball is a rainbow pearl or a blast ball already
    LimitReached,    // used as often as a level allows
    NotEnoughGold,   // none owned and too little gold to buy one
    Unavailable,     // the display catalogue has no rainbow pearl
};

// The member's name ("NotEnoughGold").
const char* BoosterRefusalName(BoosterRefusal refusal);

class Boosters {
public:
    Boosters() = delete;

    // The balls FiveMoreBalls adds.
    static constexpr int MoreBalls = 5;

    // Why the booster cannot be used now; None when it can.
    static BoosterRefusal Check(BoosterType type);
    static bool CanUse(BoosterType type) { return Check(type) == BoosterRefusal::None; }
    // True when a use would spend gold above the confirmation price, and so asks first.
    static bool NeedsConfirmation(BoosterType type);
    // Uses one (one owned, else one bought); false, changing nothing, when it is refused, with
    // a log line saying why.
    static bool Use(BoosterType type);

private:
    static Ball* ShootingBall();
    static void Apply(BoosterType type, Ball* ball);
};
