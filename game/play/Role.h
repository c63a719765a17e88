#pragma once
// The character beside the launcher: idles, blinks now and then, and reacts to the play with a
// firing move on every shot, a victory move on a "Nice" or "Perfact" shot and a charging move
// when the player swaps balls. It drives the armature on the same object.

#include <string>

#include "engine/animation/SelfDestruct.h"
#include "engine/core/Component.h"
#include "game/core/EngineProxy.h"

class ArmatureAnimation;

class Role : public Component {
public:
    // The armature's animation controller, taken from the object when first active.
    ArmatureAnimation* anima = nullptr;

    Task IdleLoop();
    Task PlayAnima(std::string animaName, float t);

    void ShootBallCallback();
    void PopupEffectCallback(PopupType type);
    void ChangeBallCallback();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Returns to the resting clip unless it is already the one started last.
    void BackToIdle();
    bool idleStarted_ = false;
};

// Removes its object a fixed time after it became active: the engine's self-removal, with the
// delay under the name the game's templates set.
class AutoDestroy : public SelfDestruct {
public:
    float sec = 1;
    void OnEnable() override;
};
