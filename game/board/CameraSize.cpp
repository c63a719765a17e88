/*
 * Sets the orthographic size of the camera on the same object once, in Awake, from the screen's
 * height-to-width ratio.
 */
#include "game/board/CameraSize.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"

float CameraSize::FitSize(Vector2 design, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || design.x <= 0) return design.y / 200;
    const float r = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    if (r > design.y / design.x) return design.y / 200;
    // With the 1152 by 2048 design, a 1536 by 2048 screen gives r = 1.333 and a size of 7.68;
    // narrower screens than the design get 10.24.
    return r * design.x / 200;
}

void CameraSize::Awake() {
    if (Camera* camera = GetComponent<Camera>()) {
        camera->orthographicSize = FitSize(designScreen, Screen::width(), Screen::height());
    }
}
