/*
 * Turns a button press into a rewarded video and the finished video into its reward. Loading
 * starts in Awake, so a press may find a video ready at once; otherwise the task polls the
 * networks frame by frame. The grant arrives separately, through the finish signal heard only
 * while the component is enabled.
 */
#include "game/ads/AdsLoader.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/ads/AdsManager.h"
#include "game/buttons/DelayClick.h"
#include "game/shell/language/LanguageData.h"

void AdsLoader::Awake() {
    AdsManager::LoadRewarded(type);
}

void AdsLoader::OnEnable() {
    EngineProxy::OnRewardedFinish.Add(this, &AdsLoader::RewardedFinishCallback);
    if (auto* click = GetComponent<DelayClick>()) {
        click->OnDelayClick.Add(this, &AdsLoader::AdsClickCallback);
    } else {
        Debug::LogWarning("AdsLoader on {0} has no DelayClick to listen to", gameObject().Name());
    }
}

void AdsLoader::OnDisable() {
    EngineProxy::OnRewardedFinish.Remove(this, &AdsLoader::RewardedFinishCallback);
    if (auto* click = GetComponent<DelayClick>())
        click->OnDelayClick.Remove(this, &AdsLoader::AdsClickCallback);
}

void AdsLoader::AdsClickCallback() {
    StartTask(ShowRewardedView(OperationLockLevel()));
}

Task AdsLoader::ShowRewardedView(OperationLockLevel lock) {
    float budget = ShowBudget;
    while (budget > 0) {
        // The frame's time is taken off before asking, so even one very long frame still gets a
        // try. At 0.5 s a frame, the 2 s budget gives four tries.
        budget -= Time::DeltaTime();
        if (IAdsAdapter* adapter = AdsManager::RandomReadyAdapter(type)) {
            adapter->ShowRewarded(type);
            co_return;
        }
        co_await WaitForEndOfFrame();
    }
    // Without a text for this message nothing pops up, but the input lock is still released below.
    if (auto text = GameLogic::LanguageData().GetLangugeString(LanguageType::LoadErrorDescription))
        EngineProxy::PopupMessage(*text);
    lock.Release();
}

void AdsLoader::RewardedFinishCallback(PlacementType finishType) {
    switch (finishType) {
        case PlacementType::RewardGold:
            GameLogic::RewardGold();
            break;
        case PlacementType::VideoPlay:
            GameLogic::StartGame();
            break;
        case PlacementType::RankReward:
            GameLogic::RankingReward();
            break;
        case PlacementType::ReliveGame:
            GameLogic::ReliveGame();
            break;
        case PlacementType::Invalid:
            break;
    }
}
