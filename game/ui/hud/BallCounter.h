#pragma once
// The balls-left counter by the launcher: the number of balls the player may still fire, on the
// world text of this object.

#include "engine/core/Component.h"

class BallCounter : public Component {
public:
    void LimitChangeCallback();

    void OnEnable() override;
    void OnDisable() override;
};
