/*
 * Decides whether a booster may be used in the level being played, collects its payment and
 * carries out its effect. Use asks Check first and stops at a refusal; then it takes an owned
 * booster or spends gold, applies the effect, and last records, logs and reports the use. No state
 * is kept here: the uses are counted on the level's runtime, the gold and owned boosters sit in
 * the persistent data, and prices and limits come from the configuration.
 */
#include "game/boosters/Boosters.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "game/core/ConfigData.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/PlayTemplates.h"
#include "game/play/Shooter.h"
#include "game/shell/state/PersistData.h"
#include "services/analytics/Analytics.h"

const char* BoosterRefusalName(BoosterRefusal refusal) {
    switch (refusal) {
        case BoosterRefusal::None:
            return "None";
        case BoosterRefusal::NoLevel:
            return "NoLevel";
        case BoosterRefusal::NotPlaying:
            return "NotPlaying";
        case BoosterRefusal::NoBall:
            return "NoBall";
        case BoosterRefusal::AlreadyBoosted:
            return "AlreadyBoosted";
        case BoosterRefusal::LimitReached:
            return "LimitReached";
        case BoosterRefusal::NotEnoughGold:
            return "NotEnoughGold";
        case BoosterRefusal::Unavailable:
            return "Unavailable";
    }
    return "Unknown";
}

// Check turns a null from here into NoBall, which is why Use can pass the result on to Apply
// without testing it again.
Ball* Boosters::ShootingBall() {
    LevelRuntime* level = GameLogic::LevelRuntime();
    Ball* ball = level ? level->ShootBall().Get() : nullptr;
    // A ball already fired is the level's no longer, though the launcher keeps it until the
    // next one comes up.
    if (!ball || ball->Square() || ball->gameObject().CompareTag(Constant::TagInvalid))
        return nullptr;
    return ball;
}

// The first test that fails names the refusal, so the order matters: a player at the limit who
// also lacks gold gets LimitReached. The level must be tested first because the later tests read
// it.
BoosterRefusal Boosters::Check(BoosterType type) {
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level) return BoosterRefusal::NoLevel;
    if (level->State() != GameState::Playing) return BoosterRefusal::NotPlaying;
    Ball* ball = ShootingBall();
    if (!ball) return BoosterRefusal::NoBall;
    const ConfigData& config = GameLogic::ConfigData();
    // With a limit of 3, the uses at counts 0, 1 and 2 pass and the fourth is refused; a limit of
    // 0 turns the booster off.
    if (level->BoostersUsed(type) >= config.BoosterLimit(type)) {
        return BoosterRefusal::LimitReached;
    }
    // FiveMoreBalls leaves the ball itself unchanged, so a ball that is already boosted does not
    // block it.
    if (type != BoosterType::FiveMoreBalls &&
        (ball->IsBlast() || ball->ShowColor() == ItemColor::ANY)) {
        return BoosterRefusal::AlreadyBoosted;
    }
    if (type == BoosterType::RainbowPearl &&
        !level->DisplayData().GetSimpleItemKind(ItemColor::ANY)) {
        return BoosterRefusal::Unavailable;
    }
    const ::PersistData& persist = GameLogic::PersistData();
    // Owning one makes the price irrelevant, and gold equal to the price is enough.
    if (persist.BoosterOwned(type) == 0 && persist.Gold() < config.BoosterPrice(type)) {
        return BoosterRefusal::NotEnoughGold;
    }
    return BoosterRefusal::None;
}

bool Boosters::NeedsConfirmation(BoosterType type) {
    const ConfigData& config = GameLogic::ConfigData();
    // The comparison is strict: at a confirmation price of 100, a price of 120 asks and a price of
    // 100 does not.
    return GameLogic::PersistData().BoosterOwned(type) == 0 &&
           config.BoosterPrice(type) > config.BoosterConfirmPrice();
}

bool Boosters::Use(BoosterType type) {
    const BoosterRefusal refusal = Check(type);
    const int levelId = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
    if (refusal != BoosterRefusal::None) {
        Debug::Log("Booster {0} refused on level {1}: {2}", BoosterTypeName(type), levelId,
                   BoosterRefusalName(refusal));
        return false;
    }
    ::PersistData& persist = GameLogic::PersistData();
    int paid = 0;
    // When an owned booster is taken, paid stays 0, and the log line and the usage event report 0
    // gold.
    if (!persist.TakeBooster(type)) {
        paid = GameLogic::ConfigData().BoosterPrice(type);
        // Check has seen the gold; a refusal here would be a fault of the store.
        if (!persist.SpendGold(paid)) {
            Debug::LogError("Booster {0}: {1} gold could not be spent", BoosterTypeName(type),
                            paid);
            return false;
        }
    }
    LevelRuntime* level = GameLogic::LevelRuntime();
    Apply(type, ShootingBall());
    level->RecordBooster(type);
    Debug::Log("Booster {0} used on level {1}: {2} gold, {3} left owned", BoosterTypeName(type),
               levelId, paid, persist.BoosterOwned(type));
    Analytics::Custom({"booster_use",
                       {{"booster", BoosterTypeName(type)},
                        {"level_index", std::to_string(levelId)},
                        {"gold", std::to_string(paid)}}});
    EngineProxy::PlaySound(SoundType::BoosterUse);
    // Raised after the use is recorded, since handlers run synchronously and would otherwise read
    // the old count.
    EngineProxy::ChangeBooster();
    return true;
}

// The ball must not be null for any type: even FiveMoreBalls needs it, to find the Shooter among
// its parents.
void Boosters::Apply(BoosterType type, Ball* ball) {
    switch (type) {
        case BoosterType::RainbowPearl:
            ball->BecomeRainbow();
            break;
        case BoosterType::BlastBall:
            ball->ArmBlast(GameLogic::PersistData().IsReduceFlashing()
                               ? PlayTemplates::BlastEffectSoft
                               : PlayTemplates::BlastEffect);
            break;
        case BoosterType::FiveMoreBalls: {
            // The budget grows before the refill below, which deals from it.
            GameLogic::LevelRuntime()->PlayerData().AddUseableBall(MoreBalls);
            // Places the spent budget had left empty are dealt into at once, so the balls bought
            // show in the launcher.
            if (Shooter* shooter = ball->gameObject().GetComponentInParent<Shooter>()) {
                shooter->FillEmptyPlaces();
            }
            break;
        }
    }
}
