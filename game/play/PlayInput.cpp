/*
 * Polls touch or mouse state for the current frame and turns it into yes-or-no answers. A release
 * is matched against the place where its press started, using a physics query on the Shooter
 * layer. Nothing is stored here: the caller owns `touchBegin` and must poll every frame on phones,
 * or the touch's first phase is missed.
 */
#include "game/play/PlayInput.h"

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Application.h"
#include "game/play/Shooter.h"

namespace PlayInput {

bool BeganOnLauncher(Vector2 screenPoint) {
    Camera* camera = Camera::main();
    // Without a main camera no press counts as on the launcher, so a release can still fire.
    if (!camera) return false;
    const Vector2 world = camera->ScreenToWorldPoint(Vector3(screenPoint)).XY();
    for (Collider2D* collider :
         Physics2D::OverlapPointAll(world, LayerMask::GetMask({"Shooter"}))) {
        // The Shooter is looked for up the hierarchy, so a hit on a child's collider counts too.
        if (collider->gameObject().GetComponentInParent<Shooter>()) return true;
    }
    return false;
}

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
        if (BeganOnLauncher(touch.startPosition)) {
            touchBegin = false;
            return false;
        }
        // Cleared before firing, so the next shot needs its own Began phase.
        touchBegin = false;
        screenPoint = Vector3(touch.position);
        return true;
    }
    if (!Input::GetMouseButtonUp(0) || Input::IsPointerOverGameObject()) return false;
    if (BeganOnLauncher(Input::mousePressPosition(0).XY())) return false;
    // Written only on success; after false the caller's point is unchanged.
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
