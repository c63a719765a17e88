#pragma once
// Fits the camera on its own object to a design resolution: a screen narrower than the design
// shows the design's full height, a wider one its full width.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraSize : public Component {
public:
    Vector2 designScreen{1152, 2048};

    void Awake() override;

    // The orthographic size that fits the design on a screen of that size.
    static float FitSize(Vector2 design, int screenWidth, int screenHeight);
};
