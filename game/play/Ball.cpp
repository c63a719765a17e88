// Ball, the part that plays (Ball.h lists the three): set-up, roles, shot, contacts, snapping and
// swallowing. Matching, clearing and falling live in BallMatching.cpp, the rescue flight and hit
// wave in BallRescue.cpp.

#include "game/play/Ball.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/animation/ClipAnimation.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Constant.h"
#include "game/core/DisplayData.h"
#include "game/core/Dummy.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/PlayInput.h"
#include "services/device/ShortVibrate.h"

namespace {

constexpr float LauncherRadius = 0.21f;
constexpr float GridRadius = 0.42f;
constexpr float MaxSpeed = 20;
constexpr float MinSpeed = 15;
constexpr float MaxShotAngle = 60;

}  // namespace

LevelRuntime* Ball::Level() const {
    return level_ ? level_.get() : GameLogic::LevelRuntime();
}

Rigidbody2D* Ball::Body() const {
    return rb.Get();
}

SpriteRenderer* Ball::Sprite() {
    if (!sprite_) sprite_ = GetComponent<SpriteRenderer>();
    return sprite_;
}

ClipAnimation* Ball::Anim() {
    if (!anim_) anim_ = GetComponent<ClipAnimation>();
    return anim_;
}

void Ball::TakeSlot(Dummy& slot) {
    square = &slot;
    slot.SetBusy(this);
}

CircleCollider2D* Ball::Collider() {
    if (!collider_) collider_ = GetComponent<CircleCollider2D>();
    return collider_;
}

void Ball::DestroyBody() {
    if (Rigidbody2D* body = rb.Get()) {
        // Disabled now so that a physics step later in this frame no longer moves the ball;
        // the component itself goes at the end of the frame.
        body->SetVelocity(Vector2::Zero());
        body->SetEnabled(false);
        GameObject::Destroy(body);
    }
    rb.Reset();
}

void Ball::LeaveSquare() {
    if (square && square->Busy().Get() == this) square->SetBusy(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Set-up and roles

void Ball::SetupBall(bool newball, const ItemKind* itemKind) {
    // The ball belongs to the level it was made for, even while a new one is being loaded.
    if (!level_) level_ = GameLogic::LevelRuntimeShared();
    SetAvator(itemKind);
    CircleCollider2D* collider = Collider();
    if (newball) {
        gameObject().SetLayer(LayerMask::Shooter);
        if (collider) collider->SetRadius(LauncherRadius);
        gameObject().SetTag(Constant::TagUntagged);
    } else {
        if (collider) {
            collider->SetRadius(GridRadius);
            collider->SetIsTrigger(true);
        }
        currentState = BallState::Map;
        gameObject().SetLayer(LayerMask::Ball);
        gameObject().SetTag(Constant::TagFixedBall);
    }
    SetEnabled(false);
}

void Ball::SetAvator(const ItemKind* itemKind) {
    if (!itemKind) {
        Debug::LogWarning("SetAvator {0}: no kind given; the ball keeps its look",
                          gameObject().Name());
        return;
    }
    const ItemKind* kind = itemKind;
    LevelRuntime* level = Level();
    if (kind->itemType == ItemTypes::Random && level) {
        const ItemColor color = level->RandomBallColor();
        if (IsPlayableColor(color)) {
            if (const ItemKind* simple = level->DisplayData().GetSimpleItemKind(color)) {
                kind = simple;
            }
        }
    }
    showColor = kind->color;
    ballType = kind->itemType;
    nextIndex = kind->nextIndex;
    if (SpriteRenderer* sprite = Sprite()) sprite->SetSprite(kind->sprite);
    if (!kind->effect.empty()) {
        // Effects of earlier kinds stay: a changed ball keeps what it wore.
        GameObject::Instantiate(kind->effect, transform().Position(), transform().Rotation(),
                                &transform());
    }
    if (kind->itemType == ItemTypes::Devour) {
        if (ClipAnimation* clips = Anim()) clips->Play("rotate_black_hole");
    } else if (kind->itemType == ItemTypes::Target) {
        if (!idleRunning_ && gameObject().ActiveInHierarchy()) {
            idleRunning_ = true;
            StartTask(IdleLoop());
        }
    }
}

Task Ball::IdleLoop() {
    while (true) {
        co_await WaitForSeconds(Random::Range(10, 30));
        if (ClipAnimation* clips = Anim()) clips->Play("animal_idle");
    }
}

void Ball::BecomeBegin() {
    DestroyBody();
    SetEnabled(false);
    transform().SetLocalScale(0.6f);
    transform().SetRotation(0);
    gameObject().SetName("BeginBall");
}

void Ball::BecomeReady() {
    transform().SetLocalScale(0.8f);
    transform().SetRotation(0);
    gameObject().SetName("ReadyBall");
    if (LevelRuntime* level = Level()) level->SetReadyBallColor(showColor);
}

void Ball::BecomeShoot() {
    if (!rb) rb = gameObject().AddComponent<Rigidbody2D>();
    SetEnabled(true);
    if (Rigidbody2D* body = rb.Get()) {
        body->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
        body->SetGravityScale(0);
    }
    transform().SetLocalScale(1);
    transform().SetRotation(0);
    gameObject().SetName("ShootBall");
}

// ---------------------------------------------------------------------------------------------
// The shot

bool Ball::IsShotAngleAllowed(Vector2 from, Vector2 aim) {
    const Vector2 dir = aim - from;
    if (dir.SqrMagnitude() <= 0) return false;
    // Measured in double precision so that exactly 60 degrees is not lost to rounding.
    const double cosine = dir.y / std::sqrt(double(dir.x) * dir.x + double(dir.y) * dir.y);
    const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979;
    return degrees <= MaxShotAngle + 1e-4;
}

void Ball::Update() {
    Vector3 screenPoint;
    if (PlayInput::ShotReleased(touchBegin, screenPoint)) TryShoot(screenPoint);
}

void Ball::TryShoot(Vector3 screenPoint) {
    LevelRuntime* level = Level();
    if (!level || level->State() != GameState::Playing) return;
    Camera* camera = Camera::main();
    if (!camera) return;
    ShootToward(camera->ScreenToWorldPoint(screenPoint).XY());
}

bool Ball::ShootToward(Vector2 p) {
    LevelRuntime* level = Level();
    if (!level || level->State() != GameState::Playing) return false;
    if (!IsShotAngleAllowed(transform().Position().XY(), p)) return false;
    level->SwitchState(GameState::Blocked);
    StartBall(p);
    EngineProxy::ShootBall();
    return true;
}

void Ball::StartBall(Vector2 touchPoint) {
    EngineProxy::PlaySound(SoundType::ShootBall);
    if (LevelRuntime* level = Level()) level->PlayerData().LostSurplusBall();
    if (!rb) rb = GetComponent<Rigidbody2D>();
    if (Rigidbody2D* body = rb.Get()) {
        body->SetVelocity(Vector2::Zero());
        body->AddForce(touchPoint - transform().Position().XY(), ForceMode2D::Force);
    }
    currentState = BallState::Fly;
    fired_ = true;
}

void Ball::FixedUpdate() {
    Rigidbody2D* body = rb.Get();
    if (!body) return;
    const Vector2 v = body->Velocity();
    const float m = v.Magnitude();
    if (m > MaxSpeed) {
        body->SetVelocity(v / (m / MaxSpeed));
    } else if (m < MinSpeed && m / MinSpeed != 0) {
        body->SetVelocity(v / (m / MinSpeed));
    }
    stepFrom_ = body->Position();
    stepVelocity_ = body->Velocity();
}

Vector2 Ball::WhereTopWasMet() const {
    // The physics lets the ball slide along the border for the rest of the step it met it in;
    // the ball stops where its path reached the border line (less its own radius) instead.
    const Vector2 here = transform().Position().XY();
    const LevelRuntime* level = Level();
    if (!level || stepVelocity_.y <= 0) return here;
    const float y = level->MapRegion().Top() - LauncherRadius;
    const float t = (y - stepFrom_.y) / stepVelocity_.y;
    if (t < 0 || t > Time::FixedDeltaTime()) return here;
    return {stepFrom_.x + stepVelocity_.x * t, y};
}

void Ball::StopBall() {
    target = Vector3::Zero();
    DestroyBody();
    SetEnabled(false);
    currentState = BallState::Map;
    fired_ = false;
}

void Ball::ToMapBall(Dummy& obj1) {
    transform().SetPosition(obj1.GetBallPosition());
    obj1.SetBusy(this);
    square = &obj1;
    if (CircleCollider2D* collider = Collider()) {
        collider->SetRadius(GridRadius);
        collider->SetIsTrigger(true);
    }
    gameObject().SetLayer(LayerMask::Ball);
    gameObject().SetTag(Constant::TagFixedBall);
    if (GameObject* meshes = GameObject::Find(Constant::NameMeshes)) {
        transform().SetParent(&meshes->transform(), true);
    } else {
        Debug::LogWarning("ToMapBall: no \"{0}\" object; {1} stays where it is",
                          Constant::NameMeshes, gameObject().Name());
    }
}

Dummy* Ball::NearestFreeBeyond(const std::vector<Dummy*>& candidate) const {
    // Grow the neighbourhood ring by ring and take the nearest free slot of the first ring
    // that has one; the turn must finish even when the board is packed around the impact.
    const Vector3 here = transform().Position();
    std::unordered_set<const Dummy*> seen(candidate.begin(), candidate.end());
    std::vector<Dummy*> frontier(candidate.begin(), candidate.end());
    while (!frontier.empty()) {
        std::vector<Dummy*> ring;
        for (Dummy* slot : frontier) {
            for (Dummy* near : slot->NearDummys()) {
                if (seen.insert(near).second) ring.push_back(near);
            }
        }
        Dummy* best = nullptr;
        float bestDistance = 0;
        for (Dummy* slot : ring) {
            if (slot->Busy()) continue;
            const float d = Vector2::Distance(slot->GetBallPosition().XY(), here.XY());
            if (!best || d < bestDistance) {
                best = slot;
                bestDistance = d;
            }
        }
        if (best) return best;
        frontier = std::move(ring);
    }
    return nullptr;
}

Task Ball::PullToMap(std::vector<Dummy*> candidate) {
    snapping_ = true;
    co_await WaitForFixedUpdate();
    co_await SnapInto(std::move(candidate));
}

Task Ball::SettleAfterContact() {
    snapping_ = true;
    co_await WaitForFixedUpdate();
    gatheringContacts_ = false;

    // The nearest grid ball overlapped in the step of the stop decides; the first reported of
    // equally near ones.
    const Vector2 here = transform().Position().XY();
    Ball* nearest = nullptr;
    float nearestDistance = 0;
    for (const Ref<Ball>& contact : stopContacts_) {
        Ball* b = contact.Get();
        if (!b || !b->gameObject().CompareTag(Constant::TagFixedBall)) continue;
        const float d = Vector2::Distance(b->RestPosition().XY(), here);
        if (!nearest || d < nearestDistance - 1e-5f) {
            nearest = b;
            nearestDistance = d;
        }
    }
    stopContacts_.clear();
    LevelRuntime* level = Level();
    if (nearest && nearest->ballType == ItemTypes::Devour && !blast_) {
        snapping_ = false;
        co_await BeDevour(nearest->RestPosition());
    } else if (nearest && nearest->square) {
        co_await SnapInto(nearest->square->GetSquaresAround(1));
    } else if (level) {
        co_await SnapInto(level->GetFristRow());
    }
}

Task Ball::SnapInto(std::vector<Dummy*> candidate) {
    snapping_ = true;
    const Vector3 here = transform().Position();
    // Distances are compared at a tenth of a millimetre, so that slots equally near but for
    // rounding keep the candidates' order, as the neighbour order promises.
    auto key = [&](const Dummy* slot) {
        return std::lround(Vector2::Distance(slot->GetBallPosition().XY(), here.XY()) * 1e4f);
    };
    std::stable_sort(candidate.begin(), candidate.end(),
                     [&](const Dummy* a, const Dummy* b) { return key(a) < key(b); });
    Dummy* taken = nullptr;
    for (Dummy* slot : candidate) {
        const Vector3 at = slot->GetBallPosition();
        Debug::Log("PullToMap Dummy {0} {1} {2} {3} {4}", slot->Row(), slot->Col(), at, here,
                   Vector2::Distance(at.XY(), here.XY()));
        if (!slot->Busy()) {
            taken = slot;
            break;
        }
    }
    if (!taken) {
        taken = NearestFreeBeyond(candidate);
        if (taken) {
            Debug::LogWarning("PullToMap: every candidate slot is taken; using {0},{1}",
                              taken->Row(), taken->Col());
        }
    }
    if (!taken) {
        // Not one free slot on the whole board: the ball cannot stay, but the turn goes on.
        Debug::LogError("PullToMap: no free slot for {0}; the ball is removed",
                        gameObject().Name());
        gameObject().SetTag(Constant::TagInvalid);
        GameObject::Destroy(&gameObject());
        snapping_ = false;
        if (LevelRuntime* level = Level()) level->SwitchState(GameState::Result);
        co_return;
    }
    ToMapBall(*taken);

    ShortVibrate::Trigger();
    Debug::Log("PullToMap {0},{1},{2}", transform().Position(), taken->Row(), taken->Col());

    co_await WaitForFixedUpdate();

    if (blast_) {
        Detonate();
    } else {
        CheckNearestColor();
    }
    CheckChangeBall();
    EngineProxy::PlaySound(SoundType::BallFuse);
    BallSet waveBall;
    StartPlayHitWave(transform().Position(), waveBall);

    co_await WaitForEndOfFrame();

    snapping_ = false;
    if (LevelRuntime* level = Level()) level->SwitchState(GameState::Result);
}

Task Ball::BeDevour(Vector3 pos) {
    transform().SetPosition(pos);
    gameObject().SetTag(Constant::TagInvalid);
    gameObject().SetLayer(LayerMask::Ball);
    if (SpriteRenderer* sprite = Sprite()) sprite->sortingOrder = 20;
    if (ClipAnimation* clips = Anim()) clips->Play("ball_appier");
    EngineProxy::PlaySound(SoundType::BallDevour);

    co_await WaitForSeconds(1);

    GameObject::Destroy(&gameObject());
    if (LevelRuntime* level = Level()) level->SwitchState(GameState::Result);
}

void Ball::StartThrow() {
    EngineProxy::ChangeSurplus();
    transform().SetParent(nullptr, true);
    const float x = Level() ? Level()->MapRegion().RandomHorizontalValue() : 0;
    target = Vector3(x, -2, 0);
    if (Rigidbody2D* body = rb.Get()) {
        body->AddForce((target - transform().Position()).XY(), ForceMode2D::Force);
    }
    EngineProxy::ReadyShoot();
}

// ---------------------------------------------------------------------------------------------
// Contacts

void Ball::StopAtContact(Ball* touched) {
    if (touched) stopContacts_.push_back(touched);
    if (gatheringContacts_) return;
    StopBall();
    gatheringContacts_ = true;
    StartTask(SettleAfterContact());
}

void Ball::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject& other = collision.gameObject();
    Debug::Log("OnCollisionEnter2D {0} {1}", gameObject().Name(), other.Name());
    if (Flying() && other.Name() == Constant::NameTopBorder) {
        const Vector2 met = WhereTopWasMet();
        transform().SetPosition({met.x, met.y, transform().Position().z});
        StopAtContact(nullptr);
    }
}

void Ball::OnTriggerEnter2D(Collider2D& other) {
    GameObject& otherObject = other.gameObject();
    Debug::Log("OnTriggerEnter2D {0} {1}", gameObject().Name(), otherObject.Name());
    Ball* otherBall = otherObject.GetComponent<Ball>();
    // The contacts of the step in which the ball stops are all taken in before it settles, so
    // that where it goes does not hang on the order the physics reports them in.
    if (Flying() || gatheringContacts_) {
        if (otherObject.CompareTag(Constant::TagFixedBall)) {
            if (otherBall && otherBall->ballType != ItemTypes::Destory) StopAtContact(otherBall);
            // A Destory ball lets the flight go on; it removes itself below.
        } else if (Flying()) {
            Debug::LogWarning("other.gameObject.tag {0}", otherObject.Tag());
        }
    }
    // A Destory ball pops for a ball in flight, and for one that stops in the step it is met.
    if (currentState == BallState::Map && otherBall &&
        (otherBall->Flying() || otherBall->gatheringContacts_) && ballType == ItemTypes::Destory) {
        QuietDestory();
    }
}
