#pragma once
// The ground the launcher stands on: hides the launcher and the balls-left counter when the level
// ends and shows them again when it is revived.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Ground : public Component {
public:
    Ref<GameObject> shooter;
    Ref<GameObject> counter;

    void OnEnable() override;
    void OnDisable() override;
    void StateChangeCallback();
};
