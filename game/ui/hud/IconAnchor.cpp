/*
 * Projects the position of a named world object through the main camera and moves this interface
 * element to the resulting screen point on every late update, so the element follows both the
 * object and the camera.
 */
#include "game/ui/hud/IconAnchor.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void IconAnchor::LateUpdate() {
    // The name search runs only while the reference is empty, so a target that appears later is
    // still picked up.
    if (!target_ && !targetName.empty()) target_ = GameObject::Find(targetName);
    GameObject* target = target_.Get();
    const Camera* camera = Camera::main();
    auto* rect = GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!target || !camera || !canvas) return;
    const float scale = canvas->ScaleFactor();
    if (scale <= 0) return;
    const Vector3 world = target->transform().Position();
    const Vector3 screen =
        camera->WorldToScreenPoint({world.x + worldOffset.x, world.y + worldOffset.y, world.z});
    // Screen points start at the bottom left, as the canvas does.
    rect->SetAnchors({0, 0}, {0, 0});
    // Dividing by the scale factor turns screen pixels into canvas units: at a scale of 2, pixel
    // 600 becomes 300.
    rect->SetAnchoredPosition({screen.x / scale, screen.y / scale});
}
