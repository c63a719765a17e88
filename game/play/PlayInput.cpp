#include "game/play/PlayInput.h"

#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace PlayInput {

bool ShotReleased(bool& touchBegin, Vector3& screenPoint) {
    if (Application::IsMobilePlatform()) {
        if (Input::touchCount() < 1) return false;
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Began) {
            if (!Input::IsPointerOverGameObject(touch.fingerId)) touchBegin = true;
            return false;
        }
        if (touch.phase != TouchPhase::Ended || !touchBegin ||
            Input::IsPointerOverGameObject(touch.fingerId)) {
            return false;
        }
        touchBegin = false;
        screenPoint = Vector3(touch.position);
        return true;
    }
    if (!Input::GetMouseButtonUp(0) || Input::IsPointerOverGameObject()) return false;
    screenPoint = Input::mousePosition();
    return true;
}

bool LauncherPressed() {
    if (Application::IsMobilePlatform()) {
        if (Input::touchCount() < 1) return false;
        const Touch touch = Input::GetTouch(0);
        return touch.phase == TouchPhase::Began && !Input::IsPointerOverGameObject(touch.fingerId);
    }
    if (!Input::GetMouseButtonDown(0)) return false;
    if (Input::IsPointerOverGameObject()) {
        Debug::Log("True");
        return false;
    }
    return true;
}

}  // namespace PlayInput
