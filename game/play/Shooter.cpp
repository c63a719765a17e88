#include "game/play/Shooter.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/core/DisplayData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/PlayInput.h"

namespace {

constexpr float TurnDegrees = 120;

// The places in the launcher's own space, as fractions of the wheel's radius.
constexpr Vector3 ShootPlace{0, 1, 0};
constexpr Vector3 ReadyPlace{0.866025447f, -0.49999997f, 0};
constexpr Vector3 BeginPlace{-0.866025447f, -0.49999997f, 0};

Vector3 RotateZ(Vector3 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return Vector3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

// A press lands on the topmost collider, and the launcher's balls lie over the launcher's own
// collider (their Ball components are mostly disabled and would not hear it): each launcher ball
// passes its presses on to the launcher it sits on.
class LauncherBallPress : public Component {
public:
    void OnMouseDown() override {
        if (Shooter* shooter = gameObject().GetComponentInParent<Shooter>()) shooter->OnMouseDown();
    }
};

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0) d += 360;
    return d;
}

}  // namespace

void Shooter::UpdateSites() {
    // The sites are kept for the wheel at rest: whole turns carry each place onto the next, and
    // the launcher moves with the ground when the board has been built, so they are refreshed
    // before each deal rather than trusted from the first activation.
    const float wheel = transform().LocalRotation();
    beginSite = transform().TransformPoint(RotateZ(BeginPlace * shooterRadius, -wheel));
    shootSite = transform().TransformPoint(RotateZ(ShootPlace * shooterRadius, -wheel));
    readySite = transform().TransformPoint(RotateZ(ReadyPlace * shooterRadius, -wheel));
}

void Shooter::Awake() {
    UpdateSites();
}

void Shooter::OnEnable() {
    transform().SetLocalRotation(0);
    if (!sitesPlaced_) {
        sitesPlaced_ = true;
        UpdateSites();
    }
    // A place still holding a ball keeps it (only empty places are dealt into).
    if (!beginBall) CreateBeginBall();
    if (!readyBall) CreateReadyBall();
    EngineProxy::OnReadyShoot.Add(this, &Shooter::ReadyShootCallback);
}

void Shooter::OnDisable() {
    EngineProxy::OnReadyShoot.Remove(this, &Shooter::ReadyShootCallback);
}

ItemColor Shooter::DealColor() {
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level) return ItemColor::NONE;
    PlayerData& player = level->PlayerData();
    const int usedBefore = player.UsedBall();
    ItemColor color = level->PopupColor();
    if (IsPlayableColor(color) || player.UsedBall() == usedBefore) return color;

    // The ball was counted but the colour rule found no colour other than the ready ball's:
    // deal a usable colour anyway, so that a counted ball is never a missing ball.
    color = level->RandomBallColor();
    if (!IsPlayableColor(color)) color = level->ReadyBallColor();
    if (!IsPlayableColor(color)) {
        for (const ItemKind& kind : level->DisplayData().Items) {
            if (kind.itemType == ItemTypes::Simple && IsPlayableColor(kind.color)) {
                color = kind.color;
                break;
            }
        }
    }
    return color;
}

Ball* Shooter::Deal(Vector3 site) {
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level) return nullptr;
    const ItemColor color = DealColor();
    if (!IsPlayableColor(color)) return nullptr;
    const ::DisplayData& display = level->DisplayData();
    const ItemKind* kind = display.GetSimpleItemKind(color);
    GameObject* object =
        GameObject::Instantiate(display.BallPrefab, site, transform().Rotation(), &transform());
    Ball* ball = object ? object->GetComponent<Ball>() : nullptr;
    if (!ball) {
        Debug::LogError("Shooter: the ball template \"{0}\" made no ball", display.BallPrefab);
        if (object) GameObject::Destroy(object);
        return nullptr;
    }
    ball->SetupBall(true, kind);
    object->AddComponent<LauncherBallPress>();
    return ball;
}

void Shooter::CreateReadyBall() {
    UpdateSites();
    if (Ball* ball = Deal(readySite)) {
        readyBall = ball;
        ball->BecomeReady();
    }
}

void Shooter::CreateBeginBall() {
    UpdateSites();
    Ball* ball = Deal(beginSite);
    beginBall = ball;
    if (ball) ball->BecomeBegin();
}

void Shooter::FillEmptyPlaces() {
    // The ready place first: a ball dealt earlier is fired earlier.
    if (!readyBall) CreateReadyBall();
    if (!beginBall) CreateBeginBall();
}

void Shooter::ReadyShootCallback() {
    StartTask(StartReadyShoot());
}

Task Shooter::StartReadyShoot() {
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level) co_return;
    if (!readyBall) {
        // With a budget of one ball, or when the ready ball went missing, the next-but-one ball
        // is the next to fire: it steps into the ready place before the turn lifts it up.
        if (Ball* begin = beginBall.Get()) {
            UpdateSites();
            begin->transform().SetPosition(readySite);
            readyBall = begin;
            beginBall.Reset();
        } else {
            CreateReadyBall();
        }
    }
    level->SetShootBall(readyBall);
    readyBall = beginBall;
    beginBall.Reset();

    co_await ChangeBallState(TurnSeconds);

    level->SwitchState(GameState::Playing);
    CreateBeginBall();
}

void Shooter::ChangeBall() {
    if (!beginBall) return;
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level) return;
    Ref<Ball> shoot = level->ShootBall();
    level->SetShootBall(readyBall);
    readyBall = beginBall;
    beginBall = shoot;
    if (level->State() != GameState::Blocked) {
        level->SwitchState(GameState::Blocked);
        StartTask(ChangeBallState(TurnSeconds));
    }
    EngineProxy::ChangeBall();
}

Task Shooter::ChangeBallState(float speed) {
    float elapsed = 0;
    const float startRotation = transform().LocalRotation();
    while (elapsed < speed) {
        const float dt = Time::DeltaTime();
        elapsed += dt;
        transform().SetLocalRotation(transform().LocalRotation() + dt * TurnDegrees / speed);
        BallChangeStep(dt / speed, speed);
        co_await WaitForEndOfFrame();
    }
    transform().SetLocalRotation(WrapDegrees(startRotation + TurnDegrees));
    BallChangeFinish();
    if (LevelRuntime* level = GameLogic::LevelRuntime()) level->SwitchState(GameState::Playing);
}

void Shooter::BallChangeStep(float distCovered, float speed) {
    const float t = Mathf::Clamp01(distCovered);
    // The frame's share of the turn, the other way round: the balls stay upright.
    const float counterTurn = -(distCovered * speed) * TurnDegrees / speed;
    auto step = [&](Ball* ball, float from, float to) {
        if (!ball) return;
        ball->transform().SetLocalScale(Mathf::Lerp(from, to, t));
        ball->transform().SetLocalRotation(ball->transform().LocalRotation() + counterTurn);
    };
    LevelRuntime* level = GameLogic::LevelRuntime();
    step(level ? level->ShootBall().Get() : nullptr, 0.8f, 1);
    step(readyBall.Get(), 0.6f, 0.8f);
    step(beginBall.Get(), 1, 0.6f);
}

void Shooter::BallChangeFinish() {
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (Ball* shoot = level ? level->ShootBall().Get() : nullptr) shoot->BecomeShoot();
    if (Ball* ready = readyBall.Get()) ready->BecomeReady();
    if (Ball* begin = beginBall.Get()) begin->BecomeBegin();
    EngineProxy::PlaySound(SoundType::ReadyBall);
}

void Shooter::OnMouseDown() {
    if (!PlayInput::LauncherPressed()) return;
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (level && level->State() == GameState::Playing) ChangeBall();
}
