/*
 * Turns a press on the lobby button into the ranking dialog and keeps the red point in step with
 * the day's reward. The two signals are joined in OnEnable and dropped in OnDisable, so both hold
 * only while the object is enabled. Start sets the point once after the launch wait; each later
 * reward change sets it again.
 */
#include "game/ranking/screens/OpenRanking.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/buttons/DelayClick.h"
#include "game/core/EngineProxy.h"
#include "game/ranking/RankingData.h"
#include "game/ranking/screens/RankingMessages.h"
#include "services/games/LeaderboardClient.h"

void OpenRanking::OnEnable() {
    if (auto* button = GetComponent<Button>()) {
        click_ = button->onClick.Connect([this] { ClickRankingCallback(); });
    } else {
        Debug::LogWarning("OpenRanking on {0} has no button to listen to", gameObject().Name());
    }
    EngineProxy::OnRewardStateChange.Add(this, &OpenRanking::RewardChangeCallback);
}

void OpenRanking::OnDisable() {
    click_.Disconnect();
    EngineProxy::OnRewardStateChange.Remove(this, &OpenRanking::RewardChangeCallback);
}

void OpenRanking::Start() {
    StartTask(WaitForSetFlag());
}

Task OpenRanking::WaitForSetFlag() {
    co_await GameLogic::WaitForLaunach();
    SetRedpointFlag();
}

void OpenRanking::SetRedpointFlag() {
    ::RankingData* ranking = GameLogic::RankingData();
    if (!redpointFlag || !ranking) return;
    redpointFlag->SetActive(!ranking->IsRewardToday());
}

void OpenRanking::RewardChangeCallback() {
    SetRedpointFlag();
}

void OpenRanking::ClickRankingCallback() {
    if (!RankingMessages::SignedIn()) {
        RankingMessages::Show(LanguageType::NotLoginDescription);
        return;
    }
    // The lock is made before the task starts and passed into it, so it covers the load and the
    // delay from the press on.
    StartTask(OpenRankingDialog(OperationLockLevel()));
}

Task OpenRanking::OpenRankingDialog(OperationLockLevel lock) {
    ::RankingData* ranking = GameLogic::RankingData();
    if (ranking) co_await ranking->LoadData();
    const DelayClick* click = GetComponent<DelayClick>();
    // A load that ends early waits out the rest of the click's delay; with no DelayClick the loop
    // is skipped.
    while (click && click->IsInDelay())
        co_await WaitForNextFrame();
    if (ranking && ranking->IsLoaded()) {
        EngineProxy::OpenDialog(DialogType::Ranking);
    } else {
        RankingMessages::Show(LanguageType::LoadErrorDescription);
    }
    lock.Release();
}
