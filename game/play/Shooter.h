#pragma once
// The launcher: a wheel with three places for balls on a circle around its centre. The shooting
// place is at the top, the ready place at the lower right, the next-but-one place at the lower
// left. On OnReadyShoot the wheel turns a third of a turn counter-clockwise so that the ready
// ball comes up to the shooting place, and a new ball is dealt into the emptied place; a tap on
// the launcher swaps the balls the same way. The shooting ball itself is held by the level
// runtime (LevelRuntime::ShootBall), where the aim line finds it too.
//
// The launcher never reaches Playing without a shooting ball while the budget still holds balls:
// a deal the colour rule declines is made with a usable colour instead, and a next-ball request
// with an empty ready place moves the next-but-one ball up (or deals one) before the turn.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/ItemColor.h"

class Ball;

class Shooter : public Component {
public:
    // Radius of the wheel in the launcher's local units.
    float shooterRadius = 0.9f;
    // World positions of the three places (with the wheel at rest).
    Vector3 beginSite;
    Vector3 shootSite;
    Vector3 readySite;
    Ref<Ball> beginBall;
    Ref<Ball> readyBall;

    // Duration of a turn of the wheel.
    static constexpr float TurnSeconds = 0.2f;

    // Deals a new ball into the ready or the next-but-one place.
    void CreateReadyBall();
    void CreateBeginBall();
    // Deals into the ready and the next-but-one places that are empty (the budget grew).
    void FillEmptyPlaces();
    // Swaps the launcher balls (the player's tap).
    void ChangeBall();
    // Frame task: turns the wheel by 120 degrees in `speed` seconds, then finishes the change.
    Task ChangeBallState(float speed);
    // Per-frame scaling and counter-rotation of the three balls during a turn.
    void BallChangeStep(float distCovered, float speed);
    // Gives the three balls the settings of their new places.
    void BallChangeFinish();
    void ReadyShootCallback();
    // Frame task: the next ball moves up to the shooting place.
    Task StartReadyShoot();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMouseDown() override;

private:
    // Places the three sites from the launcher's transform, as if the wheel stood at rest.
    void UpdateSites();
    // The colour of the next ball to deal, or NONE when the budget is spent.
    ItemColor DealColor();
    Ball* Deal(Vector3 site);
    bool sitesPlaced_ = false;
};
