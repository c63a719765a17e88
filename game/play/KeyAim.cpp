/*
 * Turns keyboard and gamepad input into an aim angle, and fires or swaps balls with it. Each frame
 * Update first lets a pointer press end key aiming, then stops early without a level or while
 * input is locked or a dialog is open. Otherwise it turns the angle before it handles fire and
 * swap, so a shot uses the angle turned in that same frame.
 */
#include "game/play/KeyAim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/Shooter.h"
#include "game/shell/dialogs/DialogCanvas.h"

namespace {

// Counts only the frame a press begins, so a button or finger that stays down does not keep
// cancelling key aiming.
bool PointerUsed() {
    if (Input::GetMouseButtonDown(0)) return true;
    for (int i = 0; i < Input::touchCount(); ++i) {
        if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
    }
    return false;
}

}  // namespace

Vector2 KeyAim::AimPoint() const {
    Vector2 from = transform().Position().XY();
    if (const LevelRuntime* level = GameLogic::LevelRuntime()) {
        if (const Ball* ball = level->ShootBall().Get()) from = ball->transform().Position().XY();
    }
    // The angle is measured from straight up, so sine gives x and cosine y: 30 degrees puts the
    // point 2.5 right and 4.33 up.
    const float r = angle_ * Mathf::Deg2Rad;
    return from + Vector2{std::sin(r), std::cos(r)} * 5.f;
}

Shooter* KeyAim::FindShooter() {
    if (!shooter_) {
        Transform* parent = transform().Parent();
        // A failed search stays null and is tried again on the next call.
        shooter_ = parent ? parent->gameObject().GetComponentInChildren<Shooter>() : nullptr;
    }
    return shooter_;
}

void KeyAim::Update() {
    if (PointerUsed()) aiming_ = false;
    LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level || GameLogic::OperationLock() || DialogCanvas::AnyOpen()) {
        held_ = 0;
        return;
    }

    const bool left =
        Input::GetKey(KeyCode::LeftArrow) || Input::GetButton(GamepadButton::DPadLeft);
    const bool right =
        Input::GetKey(KeyCode::RightArrow) || Input::GetButton(GamepadButton::DPadRight);
    const bool fine = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const float dt = Time::DeltaTime();
    float turn = 0;
    // Both directions held cancel out and restart the hold time.
    if (left != right) {
        const float sign = right ? 1.f : -1.f;
        const bool pressed = right ? Input::GetKeyDown(KeyCode::RightArrow) ||
                                         Input::GetButtonDown(GamepadButton::DPadRight)
                                   : Input::GetKeyDown(KeyCode::LeftArrow) ||
                                         Input::GetButtonDown(GamepadButton::DPadLeft);
        if (fine) {
            if (pressed) {
                turn = sign * FineStep;
            } else if (held_ >= FineHoldSeconds) {
                turn = sign * FineTurn * dt;
            }
        } else {
            // Held for 0.45 s, half of SpeedUpSeconds, the aim turns at 67.5 degrees a second.
            const float speed =
                Mathf::Lerp(SlowTurn, FastTurn, Mathf::Clamp01(held_ / SpeedUpSeconds));
            turn = sign * speed * dt;
        }
        held_ += dt;
    } else {
        held_ = 0;
    }
    // Squared, so that a stick pushed a little turns finely.
    const float stick = Input::GetAxis(GamepadAxis::LeftX);
    // One factor keeps the sign: half a push left gives -25 degrees a second.
    turn += StickTurn * stick * std::fabs(stick) * dt;
    if (turn != 0) {
        angle_ = std::clamp(angle_ + turn, -MaxAngle, MaxAngle);
        aiming_ = true;
    }

    const bool fire = Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return) ||
                      Input::GetButtonDown(GamepadButton::A);
    const bool swap = Input::GetKeyDown(KeyCode::Tab) || Input::GetKeyDown(KeyCode::UpArrow) ||
                      Input::GetButtonDown(GamepadButton::X);
    if (level->State() != GameState::Playing || (!fire && !swap)) return;
    aiming_ = true;
    // Swap wins when both are pressed in one frame; no shot is fired then.
    if (swap) {
        if (Shooter* shooter = FindShooter()) shooter->ChangeBall();
        return;
    }
    if (Ball* ball = level->ShootBall().Get()) ball->ShootToward(AimPoint());
}
