/*
 * Plays a level through queued pointer input, as a player's finger would. Play waits until a ball
 * can be shot, models the board, lets the chosen planner or reader decide, may spend a booster or
 * swap, then taps towards the aim and records where the ball landed. The engine signals run beside
 * it and set the finish flag that ends its loop. TapScreen leaves the aim line it saw in
 * lineShown_, which Play reads after the shot.
 */
#include "game/autoplay/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "engine/ui/RectTransform.h"
#include "game/boosters/Boosters.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/DrawLine.h"
#include "game/play/Shooter.h"
#include "game/ui/dialogs/DialogTemplates.h"
#include "game/ui/hud/HudTemplates.h"

namespace {

// With no main camera the world x and y are used unchanged as the screen point.
Vector2 ToScreen(Vector3 world) {
    Camera* camera = Camera::main();
    if (!camera) return world.XY();
    return camera->WorldToScreenPoint(world).XY();
}

// The dialog a dear booster asks in.
constexpr const char* BoosterConfirmDialog = "BoosterConfirm";

// The middle of an interface element as a screen point, or nothing when it is not up.
std::optional<Vector2> CentreOf(const char* name) {
    GameObject* o = GameObject::Find(name);
    RectTransform* rect = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rect) return std::nullopt;
    const Rect box = rect->ScreenRect();
    return Input::FromWindowPixels(box.x + box.width / 2, box.y + box.height / 2);
}

}  // namespace

// Gives the distance from the ball at which to tap, limited by the sides only and not by height.
// The sides are measured from x = 0. With orthographicSize 5 and aspect 0.6, halfWidth is 2.9;
// from x = 1 with direction.x 0.8 the limit is 1.9 / 0.8 = 2.375.
float Autoplayer::Reach(Vector2 from, Vector2 direction) const {
    // The pointer stays on the screen, as a finger would.
    float reach = aimReach;
    if (const Camera* camera = Camera::main()) {
        const float halfWidth = camera->orthographicSize * camera->aspect() - 0.1f;
        // A nearly vertical aim does not reach the sides, and dividing by its tiny x would be
        // meaningless.
        if (std::fabs(direction.x) > 1e-4f) {
            reach = std::min(reach, (halfWidth - std::fabs(from.x)) / std::fabs(direction.x));
        }
    }
    // The floor keeps the tap ahead of the ball even when the side limit comes out tiny or
    // negative.
    return std::max(reach, 0.5f);
}

// Both deciders are built here from skill and seed, so those must be set before Awake; later
// changes do not reach them.
void Autoplayer::Awake() {
    planner_ = autoplay::ShotPlanner(skill, seed);
    reader_ = autoplay::LineReader(skill, seed);
}

void Autoplayer::OnEnable() {
    EngineProxy::OnStateChange.Add(this, &Autoplayer::StateChangeCallback);
    EngineProxy::OnShowUI.Add(this, &Autoplayer::ShowUICallback);
    EngineProxy::OnShootBall.Add(this, &Autoplayer::ShootBallCallback);
    StartTask(Play());
}

void Autoplayer::OnDisable() {
    EngineProxy::OnStateChange.Remove(this, &Autoplayer::StateChangeCallback);
    EngineProxy::OnShowUI.Remove(this, &Autoplayer::ShowUICallback);
    EngineProxy::OnShootBall.Remove(this, &Autoplayer::ShootBallCallback);
}

void Autoplayer::StateChangeCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    if (runtime->State() == GameState::GameOver) finished_ = true;
    // Success only stores the stars. The loop ends when the success page is shown, in
    // ShowUICallback.
    if (runtime->State() == GameState::Success) starsWon_ = runtime->GetStar();
}

void Autoplayer::ShowUICallback(const std::string& name) {
    if (name == Constant::SuccessPage) {
        finished_ = true;
        won_ = true;
    } else if (name == Constant::FailurePage || name == Constant::ReliveStrip) {
        // The automated player watches no videos: an offered revive ends its game too.
        finished_ = true;
    }
}

// Counts the game's own shot signal, not taps, so a tap that fires nothing adds nothing.
void Autoplayer::ShootBallCallback() {
    ++shots_;
}

// Also proves that the runtime and its ball exist, which Play and Snapshot rely on when they use
// them without a check.
bool Autoplayer::ReadyToShoot() const {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime || runtime->State() != GameState::Playing) return false;
    const Ball* ball = runtime->ShootBall().Get();
    return ball && ball->IsActiveAndEnabled();
}

autoplay::BoardModel Autoplayer::Snapshot() {
    return FlightBoard::FromLevel(*GameLogic::LevelRuntime(), grids_);
}

Task Autoplayer::Tap(Vector3 world) {
    co_await TapScreen(ToScreen(world));
}

// Press and release fall in separate frames, so the pointer is held for one frame and the aim line
// can be read before the release is queued. Each tap replaces lineShown_, including taps on
// buttons.
Task Autoplayer::TapScreen(Vector2 screen) {
    Input::QueueMouseMove(screen);
    Input::QueueMouseButton(0, true);
    co_await WaitForNextFrame();
    // What the aim line shows while the pointer is held there, as a player would see it.
    const GameObject* line = GameObject::Find("DrawLine");
    const DrawLine* drawn = line ? line->GetComponent<DrawLine>() : nullptr;
    lineShown_ = drawn && drawn->PlacedPoints() > 0 ? std::optional(drawn->Path()) : std::nullopt;
    Input::QueueMouseButton(0, false);
    co_await WaitForNextFrame();
}

// The checks run in order of priority: extra balls on the last ball, then nothing if a swap is
// planned, then the pearl, then the blast.
std::optional<BoosterType> Autoplayer::BoosterFor(const autoplay::BoardModel& board, Vector2 from,
                                                  const autoplay::ShotPlanner::Decision& decision) {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!boosters || !runtime) return std::nullopt;
    if (runtime->PlayerData().SurplusBall() == 1 && Boosters::CanUse(BoosterType::FiveMoreBalls)) {
        return BoosterType::FiveMoreBalls;
    }
    if (decision.swap) return std::nullopt;
    const int cleared = decision.aim ? decision.aim->outcome.cleared : 0;
    const int pets = decision.aim ? decision.aim->outcome.pets : 0;
    // A pearl when it frees more pets than the loaded colour, or clears where that clears nothing.
    if (Boosters::CanUse(BoosterType::RainbowPearl)) {
        const std::optional<autoplay::Aim> pearl = planner_.Choose(board, from, ItemColor::ANY);
        // If the loaded colour clears 4 and frees 1 pet, a pearl that clears 9 but also frees 1 is
        // kept back; one that frees 2 is used.
        if (pearl && (pearl->outcome.pets > pets || (cleared == 0 && pearl->outcome.cleared > 0))) {
            return BoosterType::RainbowPearl;
        }
    }
    // A blast when the balls run short and this shot frees no pet.
    const bool short_ = runtime->PlayerData().SurplusBall() <= 3;
    // A shot that clears 5 balls but frees no pet is replaced by a blast with 3 balls left, yet
    // fired as it is with 4.
    if (pets == 0 && (cleared == 0 || short_) && Boosters::CanUse(BoosterType::BlastBall)) {
        return BoosterType::BlastBall;
    }
    return std::nullopt;
}

Task Autoplayer::UseBooster(BoosterType type) {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    // Read before the tap, because success is judged by this count rising and not by the tap
    // itself.
    const int before = runtime->BoostersUsed(type);
    const std::optional<Vector2> button = CentreOf(Hud::BoosterButtonName(type));
    // With no button on screen nothing is spent, and Play goes on to shoot.
    if (!button) co_return;
    co_await TapScreen(*button);
    auto used = [&] { return !runtime || runtime->BoostersUsed(type) > before; };
    auto asking = [] { return GameObject::Find(BoosterConfirmDialog) != nullptr; };
    // The click acts after its delay; a dear one asks first.
    const double until = Time::GameTime() + 2;
    co_await WaitUntil([&] { return used() || asking() || Time::GameTime() > until; });
    if (!used() && asking()) {
        if (const std::optional<Vector2> buy = CentreOf(DialogTemplates::NameBuyButton)) {
            co_await TapScreen(*buy);
            // Buying gets its own 2 s limit. If either wait runs out, boostersUsed_ stays as it
            // was and play continues.
            const double buyUntil = Time::GameTime() + 2;
            co_await WaitUntil([&] { return used() || Time::GameTime() > buyUntil; });
        }
    }
    if (used()) ++boostersUsed_;
}

Task Autoplayer::Play() {
    while (!finished_) {
        co_await WaitUntil([this] { return finished_ || ReadyToShoot(); });
        if (finished_) break;
        LevelRuntime* runtime = GameLogic::LevelRuntime();
        Ball* shooting = runtime->ShootBall().Get();
        const Vector2 from = shooting->transform().Position().XY();
        autoplay::BoardModel board = Snapshot();

        // A swap turns the wheel first; the ready ball then comes up to the shooting place.
        Shooter* shooter = shooting->gameObject().GetComponentInParent<Shooter>();
        const Ball* ready = shooter ? shooter->readyBall.Get() : nullptr;
        std::optional<ItemColor> readyColor;
        // The next colour is offered only when the shooter and a ready ball exist; otherwise the
        // decision is made for the loaded ball alone.
        if (shooter && shooter->beginBall && ready) readyColor = ready->ShowColor();
        // Expert leaves the switch and takes the planner's full decision below it.
        auto decide = [&](ItemColor color, std::optional<ItemColor> next) {
            switch (player) {
                case Player::Person:
                    return planner_.DecideAsPerson(board, from, color, next);
                case Player::LineReader:
                    return reader_.Decide(board, from, color, next);
                case Player::Expert:
                    break;
            }
            return planner_.Decide(board, from, color, next);
        };
        // Balls still on their way back from the last shot's wave, as the aim is taken.
        bool boardMoving = false;
        for (const auto& slot : runtime->Squares()) {
            const Ball* b = slot->Busy().Get();
            // The small tolerance keeps rounding differences from counting as movement.
            if (b && Vector3::Distance(b->RestPosition(), b->transform().Position()) > 1e-4f)
                boardMoving = true;
        }
        autoplay::ShotPlanner::Decision decision = decide(shooting->ShowColor(), readyColor);
        if (const std::optional<BoosterType> booster = BoosterFor(board, from, decision)) {
            co_await UseBooster(*booster);
            co_await WaitUntil([this] { return finished_ || ReadyToShoot(); });
            if (finished_) break;
            // The ball is fetched again because the booster may have changed it, while the board
            // model from before is reused.
            shooting = runtime->ShootBall().Get();
            // A pearl matches everything, and a blast ball goes where a pearl would do most.
            const ItemColor color = shooting->IsBlast() ? ItemColor::ANY : shooting->ShowColor();
            decision = decide(color, std::nullopt);
        }
        if (decision.swap) {
            ++swaps_;
            // Uses shooter without a check, so a swap must be decided only when a ready colour was
            // offered.
            co_await Tap(shooter->transform().Position());
            co_await WaitUntil([this] { return finished_ || ReadyToShoot(); });
            if (finished_) break;
            shooting = runtime->ShootBall().Get();
            decision = decide(shooting->ShowColor(), std::nullopt);
        }

        const std::optional<autoplay::Aim>& aim = decision.aim;
        // With no aim the shot goes straight up, so the turn is still played.
        const Vector2 direction = aim ? aim->direction : Vector2(0, 1);
        Ref<Ball> fired = shooting;
        co_await Tap(Vector3(from + direction * Reach(from, direction)));

        // Follow the shot to its slot, to see how well the planner foresaw it.
        const Dummy* landed = nullptr;
        // Relies on the state being Blocked by the time Tap returns. The slot is noted every frame
        // because the ball may leave it, or be gone, before the state changes; fired is therefore
        // tested before each use.
        while (runtime->State() == GameState::Blocked && !finished_) {
            if (fired && fired->Square()) landed = fired->Square();
            co_await WaitForNextFrame();
        }
        if (fired && fired->Square()) landed = fired->Square();
        PlayedShot played;
        played.degrees = aim ? aim->degrees : 0.f;
        played.slot = landed ? LevelData::MapIndex(landed->Row(), landed->Col()) : -1;
        played.boardMoving = boardMoving;
        if (lineShown_) {
            const FlightPath& line = *lineShown_;
            played.foreseen = line.end == FlightEnd::Settled ? line.slot : -1;
            // A path that passes through destroyed balls counts as Bubble even if it also bounces;
            // Bank needs a bounce without that.
            played.kind = !line.passedDestory.empty() ? AimKind::Bubble
                          : !line.bounces.empty()     ? AimKind::Bank
                                                      : AimKind::Straight;
        }
        played_.push_back(played);
        // This scores the planner's path, while played.foreseen holds what the drawn line showed.
        // If the planner named slot 42 and the ball took 43, settled_ rises, foreseen_ does not,
        // and the miss is logged.
        if (landed && aim && aim->path.end == autoplay::ShotEnd::Settled) {
            ++settled_;
            const int index = LevelData::MapIndex(landed->Row(), landed->Col());
            if (index == aim->path.slot) {
                ++foreseen_;
            } else {
                Debug::Log("Autoplay foresaw slot {0} at {1:.1f} degrees, the ball took {2}",
                           aim->path.slot, aim->degrees, index);
            }
        }
    }
    // Runs last, after every way out of the loop, so the callback sees the final counts.
    if (onFinished) onFinished(*this);
}
