#pragma once
// The aim line: while the pointer is held on the play field, 15 dots in the colour of the loaded
// ball show where the shot goes, straight to the first thing in its way and, off a side border,
// on along the mirrored direction to the first ball behind the bounce. The dots flow away from
// the launcher. The line only predicts; the shot itself belongs to the ball.

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameObject;
class ObjectTemplate;

class DrawLine : public Component {
public:
    static constexpr int PointCount = 15;

    bool draw = false;
    // [0] the start (this object), [1] the first hit, [2] the end after the bounce. Shared.
    static inline std::array<Vector2, 3> waypoints{};
    // One dot: a sprite renderer and a LinePoint.
    std::shared_ptr<ObjectTemplate> pointer;
    std::array<GameObject*, PointCount> pointers{};
    Vector2 lastMousePos;

    void GeneratePoints();
    void GeneratePositionsPoints();
    void HidePoints();
    Color GetShootBallColor() const;
    void DrawPoints();

    void Awake() override;
    void Update() override;

private:
    // The primary pointer: the mouse on the desktop, the first touch on phones.
    bool PointerPressed() const;
    bool PointerReleased() const;
    Vector3 PointerPosition() const;
};

class LinePoint : public Component {
public:
    float speed = 5;
    Vector2 startPoint;
    Vector2 nextPoint;

    void Awake() override;
    void Update() override;
};

// Registers the dot template "Prefabs/AimDot".
void RegisterAimLineTemplates();
