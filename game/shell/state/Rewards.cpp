// The part of GameLogic for lives, gold and timed rewards: the game-level commands that grant the
// free gold and the daily ranking reward, and start a level.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/platform/PlayerPrefs.h"
#include "game/core/ConfigData.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/RankingService.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/state/PersistData.h"

namespace {
constexpr int kFreeGold = 100;

// The reward table by the average leaderboard position: {lives, gold}.
struct RankReward {
    int life;
    int gold;
};

RankReward RewardFor(int r) {
    if (r < 2) return {5, 500};
    if (r == 2) return {4, 400};
    if (r == 3) return {3, 300};
    if (r <= 10) return {2, 200};
    if (r <= 20) return {1, 100};
    if (r <= 50) return {1, 50};
    if (r <= 100) return {1, 20};
    return {1, 10};
}

int AverageRank() {
    ::RankingService* ranking = GameLogic::RankingService();
    return ranking ? ranking->GetAverageRank() : 0;
}
}  // namespace

int GameLogic::GetGoldRewardLastTime() {
    // Worked out wide: a stored time or a clock at the ends of its range must not wrap the wait.
    const int64_t left = int64_t{TimeData().StoredMoment(::PersistData::RewardGoldTimeKey, 0)} +
                         ConfigData().GoldRewardInterval() - TimeData().GetCurrentSeconds();
    return static_cast<int>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
}

int GameLogic::GetRankRewardLife() {
    return RewardFor(AverageRank()).life;
}

int GameLogic::GetRankRewardGold() {
    return RewardFor(AverageRank()).gold;
}

void GameLogic::RewardGold() {
    PlayerPrefs::SetInt(::PersistData::RewardGoldTimeKey, TimeData().GetCurrentSeconds());
    PersistData().AddGold(kFreeGold);
    EngineProxy::CloseDialog();
}

void GameLogic::RankingReward() {
    const int life = GetRankRewardLife();
    if (life > 0) PersistData().AddLife(life);
    const int gold = GetRankRewardGold();
    if (gold > 0) PersistData().AddGold(gold);
    PlayerPrefs::SetInt(::PersistData::RankRewardTimeKey, TimeData().GetCurrentSeconds());
}

void GameLogic::StartWithLife(int level) {
    // Set before the life check, so that lives got from the dialog play this level.
    DataCenter().SetInt(DataCenterType::CurrentLevel, level);
    if (PersistData().SpendLife(1)) {
        StartGame();
    } else {
        EngineProxy::OpenDialog(DialogType::RewardLife);
    }
}

void GameLogic::StartGame() {
    EngineProxy::CloseDialog();
    EngineProxy::SwichScene(Constant::SceneGame);
}
