#pragma once
// The aim line: while the pointer is held on the play field, 15 dots in the colour of the loaded
// ball show the path the shot will take: the fired ball's own circle traced the way the physics
// moves it, off the side borders, through soap bubbles, to the slot it will snap into (where a
// faint copy of the ball shows) or the black hole that will swallow it. The dots flow away from the
// launcher. The line only predicts; the shot itself belongs to the ball.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/play/FlightPath.h"

class GameObject;
class KeyAim;
class ObjectTemplate;
class SpriteRenderer;

class DrawLine : public Component {
public:
    static constexpr int PointCount = 15;
    // How much of the loaded ball shows in the slot where it will rest.
    static constexpr float GhostAlpha = 0.4f;

    bool draw = false;
    // One dot: a sprite renderer and a LinePoint.
    std::shared_ptr<ObjectTemplate> pointer;
    std::array<Ref<GameObject>, PointCount> pointers{};
    Vector2 lastMousePos;

    // The line's corners: the start (the loaded ball), every bounce, and the end where the ball
    // will rest.
    const std::vector<Vector2>& Waypoints() const { return waypoints; }
    // The faint ball where the shot will rest; nullptr before Awake.
    const SpriteRenderer* Ghost() const { return ghost_; }
    // The flight the line shows, as last traced.
    const FlightPath& Path() const { return path; }
    // Dots placed on the line now (0 while it is hidden); the one on the end and the first of
    // the two on a bounce flow nowhere and hide themselves once drawn.
    int PlacedPoints() const { return placed_; }

    void GeneratePoints();
    void GeneratePositionsPoints();
    void HidePoints();
    Color GetShootBallColor() const;
    // Traces the shot toward the pointer and places the dots when the path changed.
    void DrawPoints();
    // The same toward a world point (the aim of the keys or a game controller).
    void DrawPointsToward(Vector2 worldPoint);

    void Awake() override;
    void Update() override;

private:
    // The primary pointer: the mouse on the desktop, the first touch on phones.
    bool PointerPressed() const;
    bool PointerReleased() const;
    Vector3 PointerPosition() const;

    std::vector<Vector2> waypoints;
    FlightPath path;
    FlightGrids grids_;
    // Dots standing on the current waypoints (none whenever they are hidden).
    int placed_ = 0;
    KeyAim* keys_ = nullptr;
    // The faint ball at the line's end (hidden with the dots).
    SpriteRenderer* ghost_ = nullptr;
    // Some dot may be showing (a new dot shows): hiding them all again is then needed.
    bool mayShow_ = true;
};

class LinePoint : public Component {
public:
    float speed = 5;
    Vector2 startPoint;
    Vector2 nextPoint;

    void Awake() override;
    void Update() override;

private:
    SpriteRenderer* sprite_ = nullptr;
};

// Registers the dot template "Prefabs/AimDot".
void RegisterAimLineTemplates();
