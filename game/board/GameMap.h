#pragma once
// The frame of the play field: stands the ground at its height once the board is built and keeps
// the two side borders reaching from the bottom of the play region to the top border.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class GameMap : public Component {
public:
    Ref<GameObject> ground;
    // Each border carries a box collider on the "Border" layer and a sprite.
    Ref<GameObject> leftBorder;
    Ref<GameObject> rightBorder;

    void OnEnable() override;
    void OnDisable() override;
    void LoadMapFinishCallback();
    void BorderChangeCallback();

private:
    void FitBorder(GameObject& border, float x);
};
