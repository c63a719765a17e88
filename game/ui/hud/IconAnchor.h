#pragma once
// Keeps an element of the heads-up display beside an object of the world (the goal counter
// beside the goal icon that rescued pets fly to), wherever the camera and the screen put it.
// The element's parent must span its canvas.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;

class IconAnchor : public Component {
public:
    // The world object to stand beside, found by name while it is missing.
    std::string targetName;
    // Where the element's pivot goes, from the object's position, in world units.
    Vector2 worldOffset;

    void LateUpdate() override;
    void Start() override { LateUpdate(); }

private:
    Ref<GameObject> target_;
};
