#pragma once
// Base of the toolkit's own components, so the layout pass finds an element's rectangle,
// graphics and mask with one type test per component.

#include "engine/core/Component.h"

class UiBehaviour : public Component {
public:
    enum class Role { Rect, Graphic, Mask, Other };
    virtual Role UiRole() const { return Role::Other; }
};
