#pragma once
// The lobby camera's drag: one finger (or the mouse held down) moves the camera over the lobby,
// it glides on after the finger lifts and slows down, and it never leaves `Bounds`. The view is
// always 12.54 world units wide, and as wide as the bounds, so the camera only moves up and
// down. A drag that begins on the interface (the map, a button) leaves the camera alone.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Camera;

class LevelMove : public Component {
public:
    // Half the view's width in world units, whatever the screen.
    static constexpr float HalfViewWidth = 1254.f / 200.f;
    static constexpr float HalfBoundsHeight = 28;

    Vector2 _prevPosition;
    Camera* _camera = nullptr;
    // Centre and half extents of the area the view stays inside.
    Vector3 boundsCenter;
    Vector3 boundsExtents;
    Vector2 deltaV;
    bool touched = false;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void HandleTouchInput();
    // Moves the camera by the world distance between two screen points; false (nothing moved)
    // while the pointer is over the interface.
    bool MoveCamera(Vector2 prev, Vector2 cur);
    void SetPosition(Vector3 pos);
    Vector2 ApplyBounds(Vector2 pos) const;
    Task BeginMove();

private:
    // The drag in progress began on the interface.
    bool dragOnUi_ = false;
    int pointerId_ = 0;
};
