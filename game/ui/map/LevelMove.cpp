/*
 * Turns one pointer's drag into camera movement and keeps the view inside the bounds. Awake sizes
 * the camera and the bounds first, as the later steps depend on both. In Update a drag shifts the
 * camera and leaves its last screen step in deltaV, which drives a fading glide once the pointer
 * has lifted. The glide moves without checking the bounds, so LateUpdate clamps the position
 * afterwards.
 */
#include "game/ui/map/LevelMove.h"

#include <algorithm>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace {

// The one pointer of the frame as a touch: the finger on phones, the held mouse elsewhere.
struct OneTouch {
    bool present = false;
    TouchPhase phase = TouchPhase::Stationary;
    Vector2 position;
    int id = 0;
};

// Two or more fingers, or several pointers, count as no touch. `previous` only serves to tell a
// held pointer that moved from one at rest.
OneTouch ReadTouch(Vector2 previous) {
    OneTouch t;
    const int touches = Input::touchCount();
    if (touches > 1) return t;
    if (touches == 1) {
        const Touch touch = Input::GetTouch(0);
        return {true, touch.phase, touch.position, touch.fingerId};
    }
    const std::vector<Input::Pointer> pointers = Input::Pointers();
    if (pointers.size() != 1) return t;
    const Input::Pointer& p = pointers.front();
    // A hovering mouse is no touch, but a release must pass, or the drag would never see its Ended
    // phase.
    if (!p.held && !p.released) return t;
    t.present = true;
    t.position = p.position;
    t.id = p.id;
    t.phase = p.pressed                ? TouchPhase::Began
              : p.released             ? TouchPhase::Ended
              : p.position == previous ? TouchPhase::Stationary
                                       : TouchPhase::Moved;
    return t;
}

}  // namespace

void LevelMove::Awake() {
    _camera = GetComponent<Camera>();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The width is fixed and the height follows the screen: 1080 x 1920 gives 1920 / 1080 * 6.27,
    // about 11.15.
    const float halfHeight = h / w * HalfViewWidth;
    if (_camera) _camera->orthographicSize = halfHeight;
    // The x extent works back to HalfViewWidth, so ApplyBounds pins x to the centre.
    boundsExtents = {halfHeight * w / h, HalfBoundsHeight, 0};
    StartTask(BeginMove());
}

Task LevelMove::BeginMove() {
    // The lobby opens at the top of the camera's range.
    const float halfHeight = _camera ? _camera->orthographicSize : 0;
    // With boundsCenter.y at 0 and a half height of 11.15, the camera starts at y = 28 - 11.15 =
    // 16.85.
    transform().SetPosition({0, boundsCenter.y + HalfBoundsHeight - halfHeight, -1});
    co_return;
}

void LevelMove::Update() {
    HandleTouchInput();
}

void LevelMove::HandleTouchInput() {
    const OneTouch touch = ReadTouch(_prevPosition);
    if (touch.present) {
        switch (touch.phase) {
            case TouchPhase::Began:
                touched = true;
                deltaV = {};
                _prevPosition = touch.position;
                pointerId_ = touch.id;
                // Remembered for the whole drag, so sliding off a button later still does not move
                // the camera.
                dragOnUi_ = Input::IsPointerOverGameObject(touch.id);
                break;
            case TouchPhase::Moved:
                // Only a drag that moved the camera carries a glide on.
                deltaV = MoveCamera(_prevPosition, touch.position) ? _prevPosition - touch.position
                                                                   : Vector2{};
                // Advances even when the camera stayed put; otherwise it would jump by the whole
                // skipped distance once it may move again.
                _prevPosition = touch.position;
                break;
            case TouchPhase::Ended:
                touched = false;
                break;
            default:
                break;
        }
        return;
    }
    // Still set when a second finger lands during a drag, since ReadTouch then reports nothing;
    // the glide waits.
    if (touched) return;
    // At a frame time of 0.02 s a fifth is lost per frame: 30 becomes 24, and the camera moves 24
    // / 30 = 0.8 units.
    deltaV = deltaV - deltaV * (Time::DeltaTime() * 10);
    transform().Translate({deltaV.x / 30, deltaV.y / 30, 0});
}

bool LevelMove::MoveCamera(Vector2 prev, Vector2 cur) {
    if (!_camera || dragOnUi_ || Input::IsPointerOverGameObject(pointerId_)) return false;
    const Vector3 from = _camera->ScreenToWorldPoint({prev.x, prev.y, 0});
    const Vector3 to = _camera->ScreenToWorldPoint({cur.x, cur.y, 0});
    // The camera moves against the pointer, so the scenery appears to follow the finger.
    SetPosition(transform().LocalPosition() + (from - to));
    return true;
}

void LevelMove::LateUpdate() {
    SetPosition(transform().Position());
}

void LevelMove::SetPosition(Vector3 pos) {
    const Vector2 p = ApplyBounds({pos.x, pos.y});
    transform().SetPosition({p.x, p.y, transform().Position().z});
}

Vector2 LevelMove::ApplyBounds(Vector2 pos) const {
    const float halfHeight = _camera ? _camera->orthographicSize : 0;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float halfWidth = halfHeight * w / h;
    const Vector3 lo = boundsCenter - boundsExtents, hi = boundsCenter + boundsExtents;
    // The limits are for the camera's centre, half a view inside the edges. The upper ones come
    // last and win if the view is larger than the bounds.
    pos.x = std::max(pos.x, lo.x + halfWidth);
    pos.y = std::max(pos.y, lo.y + halfHeight);
    pos.x = std::min(pos.x, hi.x - halfWidth);
    pos.y = std::min(pos.y, hi.y - halfHeight);
    return pos;
}
