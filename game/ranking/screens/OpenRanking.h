#pragma once
// The lobby's ranking button: its red point tells that today's ranking reward is still to be
// taken; a press (signed in) loads every board, holding the input lock, and opens the ranking
// dialog once the click's delay is over, or says that the boards could not be loaded.
//
// Needs a Button and a DelayClick on the same object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "game/core/GameLogic.h"

class GameObject;

class OpenRanking : public Component {
public:
    // The red point; may be absent.
    Ref<GameObject> redpointFlag;

    void ClickRankingCallback();
    void RewardChangeCallback();
    void SetRedpointFlag();
    Task WaitForSetFlag();
    Task OpenRankingDialog(OperationLockLevel lock);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    Connection click_;
};
