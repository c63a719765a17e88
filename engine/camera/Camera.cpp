/*
 * Keeps a list of the cameras now enabled and converts points between screen pixels and world
 * units. OnEnable and OnDisable maintain the list that main() and allCameras() read. Both
 * conversions scale by PixelsPerUnit and turn by the object's rotation, so they must stay inverses
 * of each other.
 */
#include "engine/camera/Camera.h"

#include <algorithm>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera::~Camera() {
    std::erase(Registry(), this);
}

Camera* Camera::main() {
    for (Camera* c : Registry()) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

void Camera::OnEnable() {
    auto& cameras = Registry();
    // The search keeps a camera from being listed twice.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Registry(), this);
}

float Camera::PixelsPerUnit() const {
    // A zero or negative size would flip or collapse the view; treat it as a tiny one.
    float size = std::max(orthographicSize, 1e-4f);
    return static_cast<float>(Screen::height()) / (2 * size);
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

// Offsets are taken from the screen's centre, scaled, then turned with the camera. At 720 x 1280
// and orthographicSize 5 a unit is 128 pixels, so x 424 is 64 pixels or 0.5 units right of an
// unturned camera.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform& t = transform();
    float ppu = PixelsPerUnit();
    float dx = (screen.x - Screen::width() * 0.5f) / ppu;
    float dy = (screen.y - Screen::height() * 0.5f) / ppu;
    float rad = t.Rotation() * Mathf::Deg2Rad;
    float c = std::cos(rad), s = std::sin(rad);
    Vector3 p = t.Position();
    return {p.x + dx * c - dy * s, p.y + dx * s + dy * c, p.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = transform();
    Vector3 p = t.Position();
    float dx = world.x - p.x, dy = world.y - p.y;
    float rad = t.Rotation() * Mathf::Deg2Rad;
    float c = std::cos(rad), s = std::sin(rad);
    float ppu = PixelsPerUnit();
    // Turns by the opposite angle, undoing ScreenToWorldPoint.
    return {(dx * c + dy * s) * ppu + Screen::width() * 0.5f,
            (-dx * s + dy * c) * ppu + Screen::height() * 0.5f, world.z - p.z};
}
