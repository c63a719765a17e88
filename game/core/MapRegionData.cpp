/*
 * Derives the play region's heights from its bottom border and the main camera's size, and
 * announces each border change after storing it, so listeners read the new value.
 */
#include "game/core/MapRegionData.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/EngineProxy.h"

float MapRegionData::TopBorderFloorY(const Camera& camera) {
    // With size 5 and the camera at height 0 the view ends at 5 and this gives 4: one of ten
    // visible units stays above.
    return camera.transform().Position().y + camera.orthographicSize * 4 / 5;
}

float MapRegionData::CameraSize() {
    if (Camera* camera = Camera::main()) return camera->orthographicSize;
    // No camera yet (a scene being set up): a new camera's size keeps the heights sensible.
    constexpr float kNewCameraSize = 5;
    return kNewCameraSize;
}

float MapRegionData::GroundY() const {
    const float s = CameraSize();
    Debug::Log("GroundY : {0}", s);
    return bottom + 0.05f * s * s;
}

float MapRegionData::BottomBallY() const {
    return bottom + 2 * CameraSize() * 0.54f;
}

float MapRegionData::LowBallLimitY() const {
    return bottom + 2 * CameraSize() * 0.35f;
}

float MapRegionData::VerticalDistance() const {
    return std::fabs(bottom - top);
}

float MapRegionData::RandomHorizontalValue() const {
    return Random::Range(left, right);
}

void MapRegionData::SetTop(float t) {
    top = t;
    EngineProxy::ChangeBorder();
}

void MapRegionData::SetBottom(float b) {
    // A lowest ball at -2 puts bottom at -8; with camera size 5, BottomBallY is then -8 + 5.4 =
    // -2.6.
    bottom = b - 6;
    EngineProxy::ChangeBorder();
}
