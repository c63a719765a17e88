/*
 * Plays the character's reactions: three EngineProxy events each start a short task that fades a
 * clip in, waits, and lets BackToIdle fade the resting clip in again. Beside them one endless idle
 * task mixes in a blink, and all these tasks share the animation controller in anima. AutoDestroy
 * stands apart and removes its own object after a delay.
 */
#include "game/play/Role.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "services/skeletal/Armature.h"

namespace {
// These must equal the clip names that the role template adds to the armature.
constexpr const char* kIdle = "xianzhi";
constexpr const char* kBlink = "xianzhi-zhayan";
constexpr const char* kShoot = "fashe";
constexpr const char* kVictory = "shengli";
constexpr const char* kCharge = "xuli";
}  // namespace

void Role::OnEnable() {
    // The idle loop starts once, on first activation; the reactions follow activation.
    if (!idleStarted_) {
        idleStarted_ = true;
        if (auto* armature = GetComponent<Armature>()) anima = &armature->Animation();
        StartTask(IdleLoop());
    }
    EngineProxy::OnShootBall.Add(this, &Role::ShootBallCallback);
    EngineProxy::OnPopupEffect.Add(this, &Role::PopupEffectCallback);
    EngineProxy::OnBallChange.Add(this, &Role::ChangeBallCallback);
}

void Role::OnDisable() {
    EngineProxy::OnShootBall.Remove(this, &Role::ShootBallCallback);
    EngineProxy::OnPopupEffect.Remove(this, &Role::PopupEffectCallback);
    EngineProxy::OnBallChange.Remove(this, &Role::ChangeBallCallback);
}

void Role::BackToIdle() {
    // A blink and a reaction can both end here; the later one finds the resting clip already
    // started and leaves it running.
    if (anima && anima->LastAnimationName() != kIdle) anima->FadeIn(kIdle, 0.2f);
}

Task Role::IdleLoop() {
    if (anima) anima->Play(kIdle);
    while (true) {
        co_await WaitForSeconds(Random::Range(6, 20));
        if (anima) anima->FadeIn(kBlink, 0.2f);
        co_await WaitForSeconds(2);
        BackToIdle();
    }
}

Task Role::PlayAnima(std::string animaName, float t) {
    if (anima) anima->FadeIn(animaName, 0.1f);
    co_await WaitForSeconds(t);
    BackToIdle();
}

void Role::ShootBallCallback() {
    StartTask(PlayAnima(kShoot, 1.2f));
}

void Role::PopupEffectCallback(PopupType) {
    StartTask(PlayAnima(kVictory, 1.2f));
}

void Role::ChangeBallCallback() {
    StartTask(PlayAnima(kCharge, 0.2f));
}

void AutoDestroy::OnEnable() {
    // Reads sec on activation, so it has to be set before the object becomes active.
    GameObject::Destroy(&gameObject(), sec);
}
