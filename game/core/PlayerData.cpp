/*
 * Keeps the score and ball budget of one attempt. Each change is stored before it is announced, so
 * listeners read the new values.
 */
#include "game/core/PlayerData.h"

#include <cstdint>

#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"

namespace {

// Score arithmetic wraps like 32-bit integers do instead of overflowing into undefined
// behaviour; only absurd remote tunables could get there.
int32_t Wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

}  // namespace

void PlayerData::CalculateScore(int destoryCount) {
    const ::ConfigData& config = GameLogic::ConfigData();
    const int n = destoryCount;
    // With BallScore 10, CountRatio 2, SeriesRatio 5, four balls and a series of 3, each ball
    // earns 10 + 8 + 15 = 33 and the shot 132.
    const int32_t per = Wrap(int64_t(config.BallScore()) + Wrap(int64_t(config.CountRatio()) * n) +
                             Wrap(int64_t(config.SeriesRatio()) * series));
    lastRewardScore = per;
    score = Wrap(int64_t(score) + Wrap(int64_t(n) * per));
    EngineProxy::ChangeScore();
    // The larger threshold is tested first, so one shot raises at most one counter.
    if (n > config.PerfactRatio()) {
        ++perfact;
        EngineProxy::PopupEffect(PopupType::Perfact);
    } else if (n > config.NiceRatio()) {
        ++nice;
        EngineProxy::PopupEffect(PopupType::Nice);
    }
}

void PlayerData::LostSurplusBall() {
    --surplusBall;
    EngineProxy::ChangeSurplus();
}

void PlayerData::AddUseableBall(int val) {
    surplusBall += val;
    // Raising both keeps their difference, the balls already fired, unchanged.
    limitBall += val;
    EngineProxy::ChangeSurplus();
}
