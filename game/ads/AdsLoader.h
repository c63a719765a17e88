#pragma once
// The rewarded-video button: its appearance starts loading a video of its placement on every
// network; a press (after the delayed click) shows a video from a network chosen by weight, or
// after 2 s without one says that none could be loaded. A video watched to the end grants the
// reward of the placement it played, whichever button asked for it: so only one such button
// is active where a grant must not repeat.
//
// Needs a DelayClick on the same object; set `type` before the object first becomes active.

#include "engine/core/Component.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"

class AdsLoader : public Component {
public:
    static constexpr float ShowBudget = 2.0f;

    PlacementType type = PlacementType::Invalid;

    void AdsClickCallback();
    void RewardedFinishCallback(PlacementType finishType);
    // Holds its level of the input lock until a video is shown or the time is up.
    Task ShowRewardedView(OperationLockLevel lock);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
