#pragma once
// The ranking dialog's reward button: plays the reward video once a day (it carries an
// AdsLoader of the placement RankReward), then counts down to the next 00:00 UTC of the game's
// clock, refreshed about once a second.
//
// Needs a Button on the same object.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/EngineProxy.h"

class GameObject;

class RankingReward : public Component {
public:
    // Shown while the reward can be taken.
    Ref<GameObject> rewardGold;
    // Shown with the countdown (a Text on it or below it) once the reward was taken today.
    Ref<GameObject> delayTime;
    // Seconds towards the next refresh.
    float dtTime = 0;

    void ShowLastTime();
    // "HH:MM:SS" from `nowSeconds` to the next 00:00 UTC (game seconds).
    static std::string CountdownText(int nowSeconds);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A video that was just watched turns the button at once, before a second press can land.
    void RewardedFinishCallback(PlacementType type);
};
