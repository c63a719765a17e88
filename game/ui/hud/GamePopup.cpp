/*
 * Plays light and particle shows for queued popup events. Events arriving through EngineProxy only
 * join the queue; a change to Result starts a task that empties it, waiting for each show before
 * taking the next. A show either switches the light hard through its steps or, with reduced
 * flashing on, fades it through paler ones, and both end by hiding the effect and returning the
 * light to white. Light changes go through Light(), so without a light the sound, effect and
 * timing still run.
 */
#include "game/ui/hud/GamePopup.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/state/PersistData.h"

namespace {

constexpr Color kGreen(0, 1, 0, 1);
constexpr Color kYellow(1, 0.9215686f, 0.0156863f, 1);
constexpr Color kBlue(0, 0, 1, 1);
constexpr Color kRed(1, 0, 0, 1);
constexpr Color kWhite(1, 1, 1, 1);

// Where a show stands: a little above the middle of the view, over the board.
constexpr float kAboveMiddle = 1.2f;

// The soft glow: a little of each colour over white, a little brighter than plain, reached
// over at most this many seconds.
constexpr float kSoftTint = 0.3f;
constexpr float kSoftBrightening = 0.2f;
constexpr double kSoftEase = 0.15;

// Mixes 30 % of the colour into white: pure green (0, 1, 0) becomes (0.7, 1, 0.7).
Color Soften(Color color) {
    return Color::Lerp(kWhite, color, kSoftTint);
}

void Hide(const Ref<GameObject>& effect) {
    if (GameObject* o = effect.Get()) o->SetActive(false);
}

}  // namespace

void GamePopup::Awake() {
    Hide(niceEffect);
    Hide(perfectEffect);
}

void GamePopup::Start() {
    // The shows' pictures are read with the level, not in the first frame of its first show.
    for (const Ref<GameObject>& effect : {niceEffect, perfectEffect}) {
        GameObject* o = effect.Get();
        if (!o) continue;
        // Awake has already hidden the effects, hence the true, to reach inactive children too.
        for (SpriteRenderer* sprite : o->GetComponentsInChildren<SpriteRenderer>(true))
            sprite->Sprite();
        for (ParticleBurst* burst : o->GetComponentsInChildren<ParticleBurst>(true))
            burst->LoadPicture();
    }
}

void GamePopup::OnEnable() {
    EngineProxy::OnPopupEffect.Add(this, &GamePopup::PopupEffectCallback);
    EngineProxy::OnStateChange.Add(this, &GamePopup::StateChangeCallback);
}

void GamePopup::OnDisable() {
    EngineProxy::OnPopupEffect.Remove(this, &GamePopup::PopupEffectCallback);
    EngineProxy::OnStateChange.Remove(this, &GamePopup::StateChangeCallback);
}

void GamePopup::PopupEffectCallback(PopupType type) {
    effectTypeQueue.push_back(type);
}

void GamePopup::StateChangeCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (runtime && runtime->State() == GameState::Result) StartTask(StartPopupEffect());
}

Task GamePopup::StartPopupEffect() {
    while (!effectTypeQueue.empty()) {
        const PopupType type = effectTypeQueue.front();
        // Taken off before the wait, so a second task sharing the queue cannot play the same show
        // again.
        effectTypeQueue.pop_front();
        if (type == PopupType::Nice) {
            co_await PopupNiceEffect();
        } else if (type == PopupType::Perfact) {
            co_await PopupPerfactEffect();
        }
    }
}

Task GamePopup::PopupNiceEffect() {
    // Static because PlayShow keeps only a span of the steps while it is suspended; a local array
    // would be gone once this function returns its task.
    static constexpr LightStep steps[] = {{kGreen, 0.2}, {kYellow, 0.1}, {kBlue, 0.2}};
    return PlayShow(SoundType::NiceEffect, niceEffect, 2, steps);
}

Task GamePopup::PopupPerfactEffect() {
    static constexpr LightStep steps[] = {{kRed, 0.2}, {kGreen, 0.1}, {kRed, 0.2}, {kYellow, 0.5}};
    return PlayShow(SoundType::PerfactEffect, perfectEffect, 2.5f, steps);
}

Task GamePopup::PlayShow(SoundType sound, Ref<GameObject> effect, float intensity,
                         std::span<const LightStep> steps) {
    if (GameLogic::PersistData().IsReduceFlashing()) {
        co_await PlaySoftShow(sound, effect, intensity, steps);
        co_return;
    }
    EngineProxy::PlaySound(sound, 0);
    // Sets the intensity once; the one-argument SetLight in the loop keeps it while the colour
    // changes.
    SetLight(steps.front().color, intensity);
    ShowEffect(effect.Get());
    for (const LightStep& step : steps) {
        SetLight(step.color);
        co_await WaitForSeconds(step.hold);
    }
    Hide(effect);
    SetLight(kWhite, 1);
}

Task GamePopup::PlaySoftShow(SoundType sound, Ref<GameObject> effect, float intensity,
                             std::span<const LightStep> steps) {
    EngineProxy::PlaySound(sound, 0);
    ShowEffect(effect.Get());
    // Keeps a fifth of the extra brightness: intensity 2 gives 1.2, and 2.5 gives 1.3.
    const float glow = 1 + (intensity - 1) * kSoftBrightening;
    for (const LightStep& step : steps) {
        // The fade never outlasts its step: a 0.1 s step fades for 0.1 s, a 0.2 s step for 0.15 s
        // and then holds.
        FadeLight(Soften(step.color), glow, static_cast<float>(std::min(step.hold, kSoftEase)));
        co_await WaitForSeconds(step.hold);
    }
    Hide(effect);
    // Nothing waits for this last fade, so the next queued show can start while it is under way.
    FadeLight(kWhite, 1, static_cast<float>(kSoftEase));
}

// Searches by name only while the reference is unset, then keeps the result; a failed search is
// repeated at the next call.
Light2D* GamePopup::Light() {
    if (!light) {
        if (GameObject* o = GameObject::Find(LightName)) light = o->GetComponent<Light2D>();
    }
    return light.Get();
}

void GamePopup::SetLight(Color color) {
    if (Light2D* l = Light()) l->FadeTo(color, l->intensity, 0);
}

void GamePopup::SetLight(Color color, float intensity) {
    FadeLight(color, intensity, 0);
}

void GamePopup::FadeLight(Color color, float intensity, float seconds) {
    if (Light2D* l = Light()) l->FadeTo(color, intensity, seconds);
}

void GamePopup::ShowEffect(GameObject* effect) {
    if (!effect) return;
    if (const Camera* camera = Camera::main()) {
        const Vector3 view = camera->transform().Position();
        const Vector3 at = effect->transform().Position();
        // Only x and y follow the camera; the effect keeps its own z.
        effect->transform().SetPosition({view.x, view.y + kAboveMiddle, at.z});
    }
    // A show that starts while the same effect is still up begins again from its first pose.
    effect->SetActive(false);
    effect->SetActive(true);
    if (auto* particles = effect->GetComponentInChildren<ParticleBurst>()) {
        particles->Clear();  // what was left of the last show froze when it was hidden
        particles->Play();
    }
}
