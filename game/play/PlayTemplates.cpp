#include "game/play/PlayTemplates.h"

#include <memory>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/Dummy.h"
#include "game/play/Ball.h"
#include "game/play/Role.h"

namespace {

using PlayTemplates::OrderBall;
using PlayTemplates::OrderEffect;
using PlayTemplates::OrderPet;

using PlayTemplates::BallDrawnSize;
static_assert(BallDrawnSize == 2 * Dummy::R + 0.02f);

SpriteRenderer* AddSprite(GameObject& object, const char* picture, int order, float size) {
    auto* sprite = object.AddComponent<SpriteRenderer>();
    sprite->SetSprite(picture);
    sprite->sortingOrder = order;
    sprite->SetSize({size, size});
    return sprite;
}

// A clip the object plays from the moment it wakes.
void PlayOnWake(GameObject& object, AnimationClip clip) {
    auto* anim = object.AddComponent<ClipAnimation>();
    anim->AddClip(std::move(clip));
    anim->playAutomatically = true;
}

// The kind clips are the same for every ball; one copy serves the whole board.
std::shared_ptr<const AnimationClip> BlackHoleClip() {
    static const auto clip = [] {
        AnimationClip c("rotate_black_hole");
        c.wrapMode = WrapMode::Loop;
        c.SetCurve("", AnimatedProperty::Rotation, AnimationCurve::Linear(0, 0, 2.4f, -360));
        return std::make_shared<const AnimationClip>(std::move(c));
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> AnimalIdleClip() {
    // The pet inside wriggles: a quick wobble that settles back upright.
    static const auto clip = [] {
        AnimationClip c("animal_idle");
        c.SetCurve("", AnimatedProperty::Rotation,
                   AnimationCurve({Keyframe(0, 0), Keyframe(0.12f, 12), Keyframe(0.28f, -10),
                                   Keyframe(0.44f, 6), Keyframe(0.6f, -3), Keyframe(0.75f, 0)}));
        return std::make_shared<const AnimationClip>(std::move(c));
    }();
    return clip;
}

std::shared_ptr<const AnimationClip> BallAppierClip() {
    // A swallowed ball swirls into the black hole and is gone before it is removed.
    static const auto clip = [] {
        AnimationClip c("ball_appier");
        c.SetCurve("", AnimatedProperty::ScaleX, AnimationCurve::EaseInOut(0, 1, 0.9f, 0));
        c.SetCurve("", AnimatedProperty::ScaleY, AnimationCurve::EaseInOut(0, 1, 0.9f, 0));
        c.SetCurve("", AnimatedProperty::Rotation, AnimationCurve::Linear(0, 0, 0.9f, -540));
        return std::make_shared<const AnimationClip>(std::move(c));
    }();
    return clip;
}

void BuildBall(GameObject& root) {
    AddSprite(root, "", OrderBall, BallDrawnSize);
    auto* collider = root.AddComponent<CircleCollider2D>();
    collider->SetRadius(Dummy::R);
    auto* anim = root.AddComponent<ClipAnimation>();
    anim->AddClip(BlackHoleClip());
    anim->AddClip(AnimalIdleClip());
    anim->AddClip(BallAppierClip());
    // The ball plays its kind clips on the clip player beside it.
    root.AddComponent<Ball>();
}

ParticleBurst* AddBurst(GameObject& object) {
    auto* burst = object.AddComponent<ParticleBurst>();
    burst->sortingOrder = OrderEffect;
    return burst;
}

void BuildDestoryEffect(GameObject& root) {
    // A bright pop: a quick flash in the middle and drops of the ball thrown all round (the
    // ball tints the drops with its colour).
    auto* flash = AddBurst(root);
    flash->sprite = "Sprites/Effect/BurstFlash";
    flash->count = 1;
    flash->lifetime = 0.2f;
    flash->speedMin = flash->speedMax = 0;
    flash->gravity = 0;
    flash->startSize = 0.8f;
    flash->endSize = 1.3f;
    flash->additive = true;

    GameObject* pieces = GameObject::Create(PlayTemplates::NamePieces, &root);
    auto* burst = AddBurst(*pieces);
    burst->sprite = "Sprites/Effect/BurstPiece";
    burst->count = 12;
    burst->lifetime = 0.45f;
    burst->speedMin = 2.2f;
    burst->speedMax = 4.5f;
    burst->gravity = 5;
    burst->startSize = 0.26f;
    burst->endSize = 0.06f;

    root.AddComponent<AutoDestroy>()->sec = 1;
}

void BuildFallEffect(GameObject& root) {
    // A soft puff where a falling ball drops out of sight.
    auto* puff = AddBurst(root);
    puff->sprite = "Sprites/Effect/FallPuff";
    puff->count = 6;
    puff->lifetime = 0.5f;
    puff->speedMin = 0.5f;
    puff->speedMax = 1.4f;
    puff->direction = 90;
    puff->spread = 160;
    puff->gravity = -0.5f;
    puff->startSize = 0.45f;
    puff->endSize = 0.2f;
    puff->color = Color(1, 1, 1, 0.85f);

    root.AddComponent<AutoDestroy>()->sec = 1;
}

void BuildPowerEffect(GameObject& root) {
    // A spark with a short glittering trail; its flight is driven by the ball that made it.
    AddSprite(root, "Sprites/Effect/PowerSpark", OrderPet, 0.5f);
    auto* trail = AddBurst(root);
    trail->sprite = "Sprites/Effect/Star";
    trail->count = 8;
    trail->lifetime = 0.5f;
    trail->speedMin = 0.2f;
    trail->speedMax = 0.8f;
    trail->gravity = 0;
    trail->startSize = 0.18f;
    trail->endSize = 0.02f;
    trail->color = Color(1, 0.9f, 0.5f, 1);
    trail->additive = true;
    // Removed by its flight after 0.8 s; this is only the backstop.
    root.AddComponent<AutoDestroy>()->sec = 3;
}

void BuildScorePopup(GameObject& root) {
    // The text rises a little over the ball and fades; the ball scales the instance to 0.05.
    GameObject* label = GameObject::Create("Text", &root);
    auto* text = label->AddComponent<TextMesh>();
    text->characterSize = 12;
    text->bold = true;
    text->outline = Color(0, 0, 0, 0.7f);
    text->sortingOrder = OrderPet;
    AnimationClip rise("score_rise");
    rise.SetCurve("Text", AnimatedProperty::PositionY, AnimationCurve::EaseInOut(0, 0, 0.8f, 18));
    PlayOnWake(root, std::move(rise));
    root.AddComponent<AutoDestroy>()->sec = 0.9f;
}

void BuildBatPrefab(GameObject& root) {
    // The rescued pet, flapping on its way to the goal icon (the flight scales it to a third).
    AddSprite(root, "Sprites/Pet/Rescued", OrderPet, 2.6f);
    AnimationClip flap("flap");
    flap.wrapMode = WrapMode::Loop;
    flap.SetCurve(
        "", AnimatedProperty::ScaleY,
        AnimationCurve({Keyframe(0, 0.33f), Keyframe(0.09f, 0.27f), Keyframe(0.18f, 0.33f)}));
    PlayOnWake(root, std::move(flap));
    // Removed by its flight; this is only the backstop.
    root.AddComponent<AutoDestroy>()->sec = 3;
}

void BuildHitWaveRing(GameObject& root) {
    // A ring that spreads from the impact of a shot that cleared nothing, behind the balls.
    AddSprite(root, "Sprites/Effect/HitWaveRing", OrderBall - 1, 1.2f);
    AnimationClip spread("spread");
    spread.SetCurve("", AnimatedProperty::ScaleX, AnimationCurve::EaseInOut(0, 0.4f, 0.4f, 2.2f));
    spread.SetCurve("", AnimatedProperty::ScaleY, AnimationCurve::EaseInOut(0, 0.4f, 0.4f, 2.2f));
    spread.SetCurve("", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 0.8f, 0.4f, 0));
    PlayOnWake(root, std::move(spread));
    root.AddComponent<AutoDestroy>()->sec = 0.45f;
}

void BuildAnyEffect(GameObject& root) {
    // Two little stars circle the wildcard ball.
    GameObject* orbit = GameObject::Create("Orbit", &root);
    for (float side : {1.f, -1.f}) {
        GameObject* star = GameObject::Create("Star", orbit);
        star->transform().SetLocalPosition({0.34f * side, 0.2f * side, 0});
        AddSprite(*star, "Sprites/Effect/Star", OrderBall + 1, 0.22f);
    }
    AnimationClip spin("orbit");
    spin.wrapMode = WrapMode::Loop;
    spin.SetCurve("Orbit", AnimatedProperty::Rotation, AnimationCurve::Linear(0, 0, 4, 360));
    PlayOnWake(root, std::move(spin));
}

void BuildBlastFuse(GameObject& root) {
    // The armed ball glows from inside, a warm pulse behind it, so it reads as lit at a glance.
    GameObject* glow = GameObject::Create("Glow", &root);
    SpriteRenderer* halo = AddSprite(*glow, "Sprites/Effect/BurstFlash", OrderBall - 1, 1.25f);
    halo->color = Color(1, 0.62f, 0.18f, 0.8f);
    AnimationClip pulse("pulse");
    pulse.wrapMode = WrapMode::PingPong;
    pulse.SetCurve("Glow", AnimatedProperty::ScaleX,
                   AnimationCurve::EaseInOut(0, 0.9f, 0.5f, 1.2f));
    pulse.SetCurve("Glow", AnimatedProperty::ScaleY,
                   AnimationCurve::EaseInOut(0, 0.9f, 0.5f, 1.2f));
    PlayOnWake(root, std::move(pulse));
}

// The blast: `soft` is the reduced-flashing look.
void BuildBlast(GameObject& root, bool soft) {
    if (!soft) {
        auto* flash = AddBurst(root);
        flash->sprite = "Sprites/Effect/BurstFlash";
        flash->count = 1;
        flash->lifetime = 0.28f;
        flash->speedMin = flash->speedMax = 0;
        flash->gravity = 0;
        flash->startSize = 1.6f;
        flash->endSize = 4.6f;
        flash->color = Color(1, 0.86f, 0.55f, 1);
        flash->additive = true;
    }
    // The shock ring spreads to the outer ring of slots the blast clears (1.7 units out).
    GameObject* ring = GameObject::Create("Ring", &root);
    SpriteRenderer* wave = AddSprite(*ring, "Sprites/Effect/HitWaveRing", OrderEffect, 1.2f);
    wave->color = soft ? Color(1, 0.8f, 0.55f, 1) : Color(1, 0.62f, 0.2f, 1);
    const float spreadTime = soft ? 0.6f : 0.4f;
    AnimationClip spread("spread");
    spread.SetCurve("Ring", AnimatedProperty::ScaleX,
                    AnimationCurve::EaseInOut(0, 0.5f, spreadTime, 3.6f));
    spread.SetCurve("Ring", AnimatedProperty::ScaleY,
                    AnimationCurve::EaseInOut(0, 0.5f, spreadTime, 3.6f));
    spread.SetCurve("Ring", AnimatedProperty::ColorA,
                    AnimationCurve::Linear(0, soft ? 0.4f : 1, spreadTime, 0));
    PlayOnWake(root, std::move(spread));

    GameObject* embers = GameObject::Create("Embers", &root);
    auto* burst = AddBurst(*embers);
    burst->sprite = "Sprites/Effect/BurstPiece";
    burst->count = soft ? 10 : 30;
    burst->lifetime = soft ? 0.5f : 0.7f;
    burst->speedMin = 2.5f;
    burst->speedMax = soft ? 4.5f : 7.5f;
    burst->gravity = 4;
    burst->startSize = 0.3f;
    burst->endSize = 0.05f;
    burst->color = Color(1, 0.7f, 0.25f, 1);
    if (!soft) {
        GameObject* sparks = GameObject::Create("Sparks", &root);
        auto* stars = AddBurst(*sparks);
        stars->sprite = "Sprites/Effect/Star";
        stars->count = 14;
        stars->lifetime = 0.6f;
        stars->speedMin = 1.5f;
        stars->speedMax = 5;
        stars->gravity = 1;
        stars->startSize = 0.4f;
        stars->endSize = 0.08f;
        stars->color = Color(1, 0.95f, 0.7f, 1);
        stars->additive = true;
    }
    root.AddComponent<AutoDestroy>()->sec = 1.2f;
}

}  // namespace

void RegisterPlayTemplates() {
    ObjectTemplate::Register("Prefabs/Ball", "Ball", BuildBall);
    ObjectTemplate::Register("Prefabs/DestoryEffect", "DestoryEffect", BuildDestoryEffect);
    ObjectTemplate::Register("Prefabs/FallEffect", "FallEffect", BuildFallEffect);
    ObjectTemplate::Register("Prefabs/PowerEffect", "PowerEffect", BuildPowerEffect);
    ObjectTemplate::Register("Prefabs/ScorePopup", "ScorePopup", BuildScorePopup);
    ObjectTemplate::Register("Prefabs/BatPrefab", "BatPrefab", BuildBatPrefab);
    ObjectTemplate::Register("Prefabs/Effect/ANY", "AnyEffect", BuildAnyEffect);
    ObjectTemplate::Register(PlayTemplates::HitWaveRing, "HitWaveRing", BuildHitWaveRing);
    ObjectTemplate::Register("Prefabs/Effect/Blast", "BlastFuse", BuildBlastFuse);
    ObjectTemplate::Register(PlayTemplates::BlastEffect, "BlastEffect",
                             [](GameObject& root) { BuildBlast(root, false); });
    ObjectTemplate::Register(PlayTemplates::BlastEffectSoft, "BlastEffectSoft",
                             [](GameObject& root) { BuildBlast(root, true); });
}
