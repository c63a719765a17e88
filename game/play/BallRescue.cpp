// Ball, the part that rescues (Ball.h lists the three): the rescue flight of a pet to the goal
// icon, the power flight, and the hit wave that runs through the balls around an impact that
// cleared nothing.

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/ClipAnimation.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Constant.h"
#include "game/core/DisplayData.h"
#include "game/core/Dummy.h"
#include "game/core/EngineProxy.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/PlayTemplates.h"

namespace {

constexpr float PetScale = 0.33f;
constexpr float RescueCurveEnd = 1.0f;
// The pet stops short of the icon: the flight ends before the curves do.
constexpr float RescueFlightTime = 0.9f;
constexpr float RescueDip = 2;
constexpr float PowerCurveEnd = 0.8f;
constexpr float PowerDip = 1;
constexpr float WaveReach = 5;

// Where a flight goes when the scene lacks its goal: off the top of the view, so that the
// figure still leaves the board.
Vector3 FallbackGoal(Vector3 from) {
    if (Camera* camera = Camera::main()) {
        const Vector3 c = camera->transform().Position();
        return Vector3(c.x, c.y + camera->orthographicSize + 1, 0);
    }
    return from + Vector3(0, 10, 0);
}

}  // namespace

Task Ball::FlyAlongCurves(GameObject* figureObject, Vector3 from, Vector3 to, float curveEnd,
                          float dip, float flightTime) {
    // Horizontal: ease in and out. Vertical: the same, through a dip below the start that gets
    // the curve's own smooth slope.
    AnimationCurve x;
    x.AddKey(Keyframe(0, from.x));
    x.AddKey(Keyframe(curveEnd, to.x));
    AnimationCurve y;
    y.AddKey(Keyframe(0, from.y));
    y.AddKey(Keyframe(curveEnd, to.y));
    y.AddKey(0.2f, from.y - dip);

    Ref<GameObject> figure(figureObject);
    const double start = Time::GameTime();
    while (true) {
        const auto elapsed = static_cast<float>(Time::GameTime() - start);
        if (GameObject* f = figure.Get()) {
            f->transform().SetPosition(Vector3(x.Evaluate(elapsed), y.Evaluate(elapsed), 0));
        }
        co_await WaitForEndOfFrame();
        if (elapsed >= flightTime) break;
    }
}

Task Ball::FlyToTarget() {
    LevelRuntime* level = Level();
    // The pet counts now, before the flight, so that the level's success test sees it.
    if (level && level->Target()) level->Target()->AddCount();
    EngineProxy::PlaySound(SoundType::BabySmile);

    const Vector3 from = transform().Position();
    GameObject* pet = nullptr;
    if (level && !level->DisplayData().BatPrefab.empty()) {
        pet = GameObject::Instantiate(level->DisplayData().BatPrefab, from, 0);
        if (pet) pet->transform().SetLocalScale(PetScale);
    }
    if (SpriteRenderer* sprite = Sprite()) sprite->SetEnabled(false);

    Ref<GameObject> icon(GameObject::Find("Target_Icon"));
    const Vector3 goal = icon ? icon->transform().Position() : FallbackGoal(from);
    Ref<GameObject> petRef(pet);

    co_await FlyAlongCurves(pet, from, goal, RescueCurveEnd, RescueDip, RescueFlightTime);

    if (GameObject* i = icon.Get()) {
        if (ClipAnimation* clip = i->GetComponent<ClipAnimation>()) clip->Play();
    }
    co_await WaitForEndOfFrame();
    GameObject::Destroy(&gameObject());
    GameObject::Destroy(petRef.Get());
}

Task Ball::PowerToPet() {
    LevelRuntime* level = Level();
    const Vector3 from = transform().Position();
    GameObject* effect = nullptr;
    if (level && !level->DisplayData().PowerEffect.empty()) {
        effect = GameObject::Instantiate(level->DisplayData().PowerEffect, from, 0);
    }
    GameObject* petObject = GameObject::Find("Pet");
    const Vector3 goal = petObject ? petObject->transform().Position() : FallbackGoal(from);
    Ref<GameObject> effectRef(effect);

    co_await FlyAlongCurves(effect, from, goal, PowerCurveEnd, PowerDip, PowerCurveEnd);

    co_await WaitForEndOfFrame();
    GameObject::Destroy(effectRef.Get());
}

void Ball::StartPlayHitWave(Vector3 hitPoint, BallSet& waveBall) {
    if (waveBall.Contains(this) || gameObject().CompareTag(Constant::TagInvalid)) return;
    const Vector3 here = transform().Position();
    Debug::Log("PlayHitWave{0}--{1}--{2}", here, square ? square->Row() : -1,
               square ? square->Col() : -1);
    if (Vector3::Distance(here, hitPoint) > 1e-5f) {
        waveBall.Add(this);
        StartTask(PlayHitWave(hitPoint));
    } else {
        // The impact itself: a ring spreads from it while the balls around spring back.
        GameObject::Instantiate(PlayTemplates::HitWaveRing, hitPoint, 0);
    }
    if (!square) return;
    for (Dummy* slot : square->GetSquaresAround(1)) {
        const float d = Vector3::Distance(slot->GetBallPosition(), hitPoint);
        if (d <= 0 || d >= WaveReach) continue;
        if (Ball* near = slot->Busy().Get()) near->StartPlayHitWave(hitPoint, waveBall);
    }
}

Vector3 Ball::RestPosition() const {
    if (!waving_) return transform().Position();
    const Transform* parent = transform().Parent();
    return parent ? parent->TransformPoint(waveRest_) : waveRest_;
}

void Ball::KeepColliderAtRest() {
    CircleCollider2D* collider = Collider();
    if (!collider) return;
    collider->SetOffset(waving_ ? transform().InverseTransformPoint(RestPosition()).XY()
                                : Vector2::Zero());
}

Task Ball::PlayHitWave(Vector3 hitPoint) {
    // The ball springs back to where it rests in its slot, not to wherever an earlier wave had
    // pushed it: a new wave takes over from the one under way, and a ball on its way out is
    // left to its own exit.
    if (!waving_) waveRest_ = transform().LocalPosition();
    waving_ = true;
    const unsigned wave = ++waveCount_;
    // A ball on its way out falls or bursts where it is seen, its collider with it.
    auto leaving = [this] {
        if (!gameObject().CompareTag(Constant::TagInvalid)) return false;
        waving_ = false;
        KeepColliderAtRest();
        return true;
    };
    auto superseded = [this, wave, &leaving] { return wave != waveCount_ || leaving(); };
    const Vector3 startPosition = waveRest_;
    const Vector3 here = transform().Position();
    const float d = Vector3::Distance(here, hitPoint);
    if (d <= 0) {
        waving_ = false;
        KeepColliderAtRest();
        co_return;
    }
    const Vector3 away = (here - hitPoint) / d;
    const float a = 1 / d + 0.2f;
    const Vector3 pushed = startPosition + away * (a / 10);
    const float speed = a * 5;

    const Vector3 from = transform().LocalPosition();
    double startTime = Time::GameTime();
    float progress = 0;
    do {
        progress = static_cast<float>(Time::GameTime() - startTime) * speed;
        transform().SetLocalPosition(Vector3::Lerp(from, pushed, Mathf::Clamp01(progress)));
        KeepColliderAtRest();
        co_await WaitForEndOfFrame();
        if (superseded()) co_return;
    } while (progress < 1);

    const Vector3 turning = transform().LocalPosition();
    startTime = Time::GameTime();
    progress = 0;
    do {
        progress = static_cast<float>(Time::GameTime() - startTime) * speed;
        transform().SetLocalPosition(
            Vector3::Lerp(turning, startPosition, Mathf::Clamp01(progress)));
        KeepColliderAtRest();
        co_await WaitForEndOfFrame();
        if (superseded()) co_return;
    } while (progress < 1);

    transform().SetLocalPosition(startPosition);
    waving_ = false;
    KeepColliderAtRest();
}
