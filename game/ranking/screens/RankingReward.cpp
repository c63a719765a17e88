/*
 * Switches the reward button between takeable and counting down. ShowLastTime works the whole
 * state out anew from the stored time and the game clock, so Start, the tick in Update and a
 * finished RankReward video can call it in any order.
 */
#include "game/ranking/screens/RankingReward.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/state/PersistData.h"

namespace {
constexpr int kDay = 24 * 60 * 60;
}  // namespace

void RankingReward::Start() {
    ShowLastTime();
}

void RankingReward::OnEnable() {
    EngineProxy::OnRewardedFinish.Add(this, &RankingReward::RewardedFinishCallback);
}

void RankingReward::OnDisable() {
    EngineProxy::OnRewardedFinish.Remove(this, &RankingReward::RewardedFinishCallback);
}

void RankingReward::RewardedFinishCallback(PlacementType type) {
    if (type == PlacementType::RankReward) ShowLastTime();
}

void RankingReward::Update() {
    dtTime += Time::DeltaTime();
    if (dtTime > 1) {
        // Taking off one second instead of zeroing keeps the fraction: 1.02 leaves 0.02, so the
        // ticks do not drift.
        dtTime -= 1;
        ShowLastTime();
    }
}

std::string RankingReward::CountdownText(int nowSeconds) {
    // Game seconds start at a midnight, so a day boundary is a multiple of a day.
    const int64_t now = nowSeconds;
    // The second remainder lifts a negative time into the day: -1 becomes 86399, leaving 1 second.
    const int64_t intoDay = ((now % kDay) + kDay) % kDay;
    // Runs from 86400 down to 1, so midnight itself reads 24:00:00, never 00:00:00.
    const int64_t left = kDay - intoDay;
    return fmt::format("{0:02}:{1:02}:{2:02}", left / 3600, left / 60 % 60, left % 60);
}

void RankingReward::ShowLastTime() {
    ::TimeData& clock = GameLogic::TimeData();
    const bool taken = clock.IsSameDay(clock.StoredMoment(PersistData::RankRewardTimeKey, 0));
    if (auto* button = GetComponent<Button>()) button->SetInteractable(!taken);
    if (rewardGold) rewardGold->SetActive(!taken);
    if (!delayTime) return;
    delayTime->SetActive(taken);
    if (!taken) return;
    Text* label = delayTime->GetComponent<Text>();
    if (!label) label = delayTime->GetComponentInChildren<Text>(true);
    if (label) label->text = CountdownText(clock.GetCurrentSeconds());
}
