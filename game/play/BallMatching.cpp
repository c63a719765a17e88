// Ball, the part that matches (Ball.h lists the three): matching, clearing, Change balls, the
// search for a hold on the top border, falling and the effects of a ball leaving the board.

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/Constant.h"
#include "game/core/DisplayData.h"
#include "game/core/Dummy.h"
#include "game/core/EngineProxy.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/PlayTemplates.h"

namespace {

// Bursts of one group follow each other this far apart, nearest to the fired ball first.
constexpr float BurstInterval = 0.05f;
// A blast goes off ring by ring, each ring this long after the one inside it.
constexpr float BlastRingInterval = 0.06f;
constexpr const char* BlastSprite = "Sprites/Ball/Blast";
constexpr const char* BlastFuse = "Prefabs/Effect/Blast";
// Upper end of the random time a ball drops before it vanishes. Fall uses the ball's own delay as
// the lower end.
constexpr float LongestFall = 1.2f;
// Effects are drawn in front of the board.
constexpr float EffectDepth = -20;

}  // namespace

// ANY on either side matches before the colours are compared. Two NONE balls do not match,
// although their values are equal.
bool Ball::ColorComparision(ItemColor color) const {
    if (showColor == ItemColor::ANY || color == ItemColor::ANY) return true;
    return showColor == color && color != ItemColor::NONE;
}

// Depth-first flood fill over neighbouring slots. Each step compares with the current ball, not
// with the one that started the search, so a rainbow ball can bridge colours: red, ANY, blue in a
// row end up in one group. Add returns false for a ball already in the set, and that is what ends
// the recursion on loops.
void Ball::CheckNextNearestColor(BallSet& b) {
    if (!square) return;
    for (Dummy* slot : square->NearDummys()) {
        Ball* near = slot->Busy().Get();
        if (!near || !ColorComparision(near->showColor)) continue;
        if (b.Add(near)) near->CheckNextNearestColor(b);
    }
}

void Ball::CheckNearestColor() {
    LevelRuntime* level = Level();
    if (!level) return;
    BallSet group;
    // The start ball goes in first, so a lone ball counts 1 and a group needs two more to reach 3.
    group.Add(this);
    CheckNextNearestColor(group);

    PlayerData& player = level->PlayerData();
    if (group.Count() < 3) {
        player.BreakSeries();
        EngineProxy::BreakSeries();
        return;
    }
    EngineProxy::AccurateBall();
    player.AddSeries();

    // A copy, because the set keeps its search order. The stable sort leaves balls at equal
    // distance in that order.
    std::vector<Ball*> order = group.Items();
    const Vector2 here = transform().Position().XY();
    std::stable_sort(order.begin(), order.end(), [&](Ball* a, Ball* b) {
        return Vector2::Distance(a->transform().Position().XY(), here) <
               Vector2::Distance(b->transform().Position().XY(), here);
    });
    for (size_t i = 0; i < order.size(); ++i) {
        // This ball is at distance 0 and bursts without delay. A group of four bursts at 0, 0.05,
        // 0.10 and 0.15 seconds, and the index also goes to the combo sound.
        order[i]->StartDelayExplode(BurstInterval * static_cast<float>(i), static_cast<int>(i));
    }
    player.CalculateScore(static_cast<int>(order.size()));
}

// Returns false and leaves the ball unchanged when there is no level or the catalogue has no entry
// for ANY.
bool Ball::BecomeRainbow() {
    LevelRuntime* level = Level();
    const ItemKind* pearl =
        level ? level->DisplayData().GetSimpleItemKind(ItemColor::ANY) : nullptr;
    if (!pearl) {
        Debug::LogWarning("BecomeRainbow {0}: the catalogue has no rainbow pearl",
                          gameObject().Name());
        return false;
    }
    SetAvator(pearl);
    return true;
}

// An empty effect name is allowed: Detonate then skips the effect and still clears. The fuse is
// made a child of the ball, so it travels with it.
void Ball::ArmBlast(std::string effect) {
    blast_ = true;
    blastEffect_ = std::move(effect);
    // It matches nothing: what it does is clear, not join a group.
    showColor = ItemColor::NONE;
    if (SpriteRenderer* sprite = Sprite()) sprite->SetSprite(BlastSprite);
    GameObject::Instantiate(BlastFuse, transform().Position(), transform().Rotation(),
                            &transform());
}

void Ball::Detonate() {
    LevelRuntime* level = Level();
    if (!level || !square) return;
    const Vector2 here = transform().Position().XY();
    // The balls are gathered before the first one is told to explode, because StartDelayExplode
    // takes a ball out of its slot and this search goes through the slots.
    std::vector<Ball*> caught;
    for (Dummy* slot : square->GetSquaresAround(BlastRings)) {
        Ball* b = slot->Busy().Get();
        if (b && b != this) caught.push_back(b);
    }
    std::stable_sort(caught.begin(), caught.end(), [&](Ball* a, Ball* b) {
        return Vector2::Distance(a->transform().Position().XY(), here) <
               Vector2::Distance(b->transform().Position().XY(), here);
    });
    // Left out of the search above and put in front here, the blast ball gets index 0 and counts
    // in the total. Two caught balls are therefore enough to score.
    caught.insert(caught.begin(), this);
    Debug::Log("Blast {0},{1} clears {2}", square->Row(), square->Col(), caught.size());
    if (!blastEffect_.empty()) {
        GameObject::Instantiate(blastEffect_, transform().Position() + Vector3(0, 0, EffectDepth),
                                0);
    }
    EngineProxy::PlaySound(SoundType::BallBlast);

    // Scored as a group of the same size cleared by a ball: the series, the score and the Nice
    // and Perfact shows all follow the same rules.
    PlayerData& player = level->PlayerData();
    const int n = static_cast<int>(caught.size());
    // Below three the series breaks and nothing is scored, but the caught balls are still cleared
    // by the loop below.
    if (n < 3) {
        player.BreakSeries();
        EngineProxy::BreakSeries();
    } else {
        EngineProxy::AccurateBall();
        player.AddSeries();
    }
    for (size_t i = 0; i < caught.size(); ++i) {
        const float d = Vector2::Distance(caught[i]->transform().Position().XY(), here);
        // With distances in units of R: the blast ball at 0 is ring 0 and bursts at once, a ball
        // at 2R is ring 1 and waits 0.06 seconds, and one at 3R or more is ring 2 and waits 0.12.
        // Balls of one ring burst together, yet each has its own index for the sound.
        const int ring = d < Dummy::R ? 0 : (d < 3 * Dummy::R ? 1 : 2);
        caught[i]->StartDelayExplode(BlastRingInterval * static_cast<float>(ring),
                                     static_cast<int>(i));
    }
    if (n >= 3) player.CalculateScore(n);
}

void Ball::CheckChangeBall() {
    if (!square) return;
    for (Dummy* slot : square->GetSquaresAround(1)) {
        if (Ball* near = slot->Busy().Get()) near->ChangeToNext();
    }
}

// Does nothing for other ball types, so CheckChangeBall can call it on each neighbour without
// testing. If the catalogue has no kind for nextIndex the look stays, but the sound still plays.
void Ball::ChangeToNext() {
    if (ballType != ItemTypes::Change) return;
    LevelRuntime* level = Level();
    if (level) {
        if (const ItemKind* next = level->DisplayData().GetItemKind(nextIndex)) SetAvator(next);
    }
    EngineProxy::PlaySound(SoundType::BallBreak);
}

void Ball::StartDelayExplode(float second, int index) {
    // Tag and slot are given up before the delay, not after it. The hit wave skips a ball with
    // this tag, and a wave already moving the ball stops when it sees it.
    gameObject().SetTag(Constant::TagInvalid);
    LeaveSquare();
    StartTask(Explode(second, index));
}

Task Ball::Explode(float second, int index) {
    co_await WaitForSeconds(second);

    if (SpriteRenderer* sprite = Sprite()) sprite->SetEnabled(false);
    if (CircleCollider2D* collider = Collider()) collider->SetEnabled(false);
    DestroyBody();
    ShowDestoryEffect();
    // FlyToTarget plays its own sound and destroys the ball when the flight ends, so the rest of
    // this task must not run for a pet.
    if (ballType == ItemTypes::Target) {
        co_await FlyToTarget();
        co_return;
    }
    EngineProxy::PlaySound(SoundType::BallCombo, index);
    // The fired ball bursts first, while its own snap has yet to hand the turn on; removing it
    // now would end the snap with it and the turn would never finish.
    if (snapping_) co_await WaitUntil([this] { return !snapping_; });
    GameObject::Destroy(&gameObject());
}

// Looks for a path from this ball to the border. True means it is held: the balls visited so far
// move to fixedBall and b is emptied. False leaves the whole loose cluster in b. Example: A
// touches B, B touches C, and C is at the border. Starting at A, b collects A and B, C ends the
// search, and both become fixed, so a later search that meets B stops there. Pass b in empty, or
// balls left from an earlier search would be recorded as held too.
bool Ball::CheckNearestBall(BallSet& b, BallSet& fixedBall) {
    if (!square) return false;
    if (square->IsConnectBorder() || fixedBall.Contains(this)) {
        for (Ball* visited : b)
            fixedBall.Add(visited);
        b.Clear();
        return true;
    }
    b.Add(this);
    for (Dummy* slot : square->NearDummys()) {
        Ball* near = slot->Busy().Get();
        if (near && !b.Contains(near) && near->CheckNearestBall(b, fixedBall)) return true;
    }
    return false;
}

void Ball::StartDelayFall(float sec, int /*index*/) {
    gameObject().SetTag(Constant::TagInvalid);
    LeaveSquare();
    SetEnabled(false);
    // Out of the board container, so that the falling ball no longer moves with the board.
    if (Transform* parent = transform().Parent()) transform().SetParent(parent->Parent(), true);

    // The type decides the exit: Destory balls vanish at once without the delay, pets fly to the
    // goal, and the rest drop.
    if (ballType == ItemTypes::Destory) {
        QuietDestory();
    } else if (ballType == ItemTypes::Target) {
        StartTask(FlyToTarget());
    } else {
        StartTask(Fall(sec));
    }
}

Task Ball::Fall(float sec) {
    co_await WaitForSeconds(sec);

    Rigidbody2D* body = rb.Get();
    if (!body) {
        body = gameObject().AddComponent<Rigidbody2D>();
        rb = body;
    }
    body->SetIsKinematic(false);
    body->SetGravityScale(1);
    body->SetFreezeRotation(true);
    // A sideways push spreads the falling balls; without a level they drop straight down.
    const float push = Level() ? Level()->MapRegion().RandomHorizontalValue() : 0;
    body->SetVelocity(body->Velocity() + Vector2(push, 0));

    // The delay is used a second time, as the shortest fall. With sec at 0.2 the ball starts to
    // drop after 0.2 seconds and vanishes 0.2 to 1.2 seconds later.
    co_await WaitForSeconds(Random::Range(sec, LongestFall));

    ShowFallEffect();
    GameObject::Destroy(&gameObject());
}

// Sets the tag and leaves the slot itself, so it also works when called directly. After
// StartDelayFall both steps run a second time.
void Ball::QuietDestory() {
    gameObject().SetTag(Constant::TagInvalid);
    LeaveSquare();
    if (SpriteRenderer* sprite = Sprite()) sprite->SetEnabled(false);
    if (CircleCollider2D* collider = Collider()) collider->SetEnabled(false);
    EngineProxy::PlaySound(SoundType::BallBreak);
    GameObject::Destroy(&gameObject());
}

void Ball::ShowDestoryEffect() {
    LevelRuntime* level = Level();
    if (!level || level->DisplayData().DestoryEffect.empty()) return;
    // No parent is passed, so the effect does not hang on the ball, which Explode destroys soon
    // after.
    GameObject* effect = GameObject::Instantiate(
        level->DisplayData().DestoryEffect, transform().Position() + Vector3(0, 0, EffectDepth), 0);
    // The drops of a burst ball are of its colour.
    if (Transform* pieces =
            effect ? effect->transform().Find(PlayTemplates::NamePieces) : nullptr) {
        for (ParticleBurst* burst : pieces->gameObject().GetComponents<ParticleBurst>()) {
            burst->color = GetShowColor();
        }
    }
}

void Ball::ShowFallEffect() {
    LevelRuntime* level = Level();
    // Without a configured effect the fall sound is skipped as well.
    if (!level || level->DisplayData().FallEffect.empty()) return;
    GameObject::Instantiate(level->DisplayData().FallEffect,
                            transform().Position() + Vector3(0, 0, EffectDepth), 0);
    EngineProxy::PlaySound(SoundType::FallDestory);
}

void Ball::PopupScore() {
    LevelRuntime* level = Level();
    if (!level || level->DisplayData().ScorePopup.empty()) return;
    GameObject* popup = GameObject::Instantiate(level->DisplayData().ScorePopup,
                                                transform().Position(), 0, &transform());
    if (!popup) return;
    if (TextMesh* text = popup->GetComponentInChildren<TextMesh>(true)) {
        // Shows the last reward the player data holds, so the score must be calculated before this
        // is called. The popup is a child of the ball and goes when the ball is destroyed.
        text->text = std::to_string(level->PlayerData().LastRewardScore());
        text->color = GetShowColor();
    }
    popup->transform().SetLocalScale(0.05f);
}

// Falls back to white when there is no level or the colour has no entry, so callers such as the
// aim line get a usable colour either way.
Color Ball::GetShowColor() const {
    LevelRuntime* level = Level();
    if (!level) return Color::White();
    const ColorConfig* info = level->DisplayData().GetColorInfo(showColor);
    return info ? info->color : Color::White();
}
