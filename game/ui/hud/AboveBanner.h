#pragma once
// Keeps an element of the heads-up display clear of the banner ad along the bottom of the
// screen: while one is up, the element stands higher by as much as the banner covers, and goes
// back to its place when the banner goes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class AboveBanner : public Component {
public:
    void Start() override;
    void LateUpdate() override;

private:
    Vector2 authored_;
    float lift_ = 0;
};
