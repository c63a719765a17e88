#pragma once
// Aiming and shooting without a pointer. Left and Right (or the pad's left stick and cross)
// turn the aim: slowly at first, faster the longer the key is held, and with Shift in fine
// steps of half a degree a press. Space or Enter (the pad's A) fires along the aim, Tab or Up
// (the pad's X) swaps the balls. The aim line follows the aim as soon as it is turned, until
// the pointer is used again. Nothing here acts while a dialog is open or input is locked.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Shooter;

class KeyAim : public Component {
public:
    // Degrees a second a held key turns the aim when first pressed, and once held for
    // SpeedUpSeconds.
    static constexpr float SlowTurn = 25;
    static constexpr float FastTurn = 110;
    static constexpr float SpeedUpSeconds = 0.9f;
    // With Shift: one step a press; held past FineHoldSeconds, FineTurn degrees a second.
    static constexpr float FineStep = 0.5f;
    static constexpr float FineHoldSeconds = 0.35f;
    static constexpr float FineTurn = 5;
    // Degrees a second with the stick pushed all the way (less, and finer, pushed a little).
    static constexpr float StickTurn = 100;
    // Just inside the shot's own limit of 60 degrees from straight up.
    static constexpr float MaxAngle = 59.5f;

    // True once the keys or the pad have aimed, until the pointer is pressed.
    bool Aiming() const { return aiming_; }
    // Degrees from straight up, positive to the right.
    float Angle() const { return angle_; }
    // A world point along the aim from the loaded ball.
    Vector2 AimPoint() const;

    void Update() override;

private:
    Shooter* FindShooter();

    float angle_ = 0;
    float held_ = 0;
    bool aiming_ = false;
    Shooter* shooter_ = nullptr;
};
