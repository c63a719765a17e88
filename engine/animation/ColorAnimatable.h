#pragma once
// Implemented by components whose colour a clip may animate (interface images and labels,
// sprite renderers). A clip's tint curves write through it.

#include "engine/core/Math.h"

class ColorAnimatable {
public:
    virtual ~ColorAnimatable() = default;
    virtual Color AnimatedColor() const = 0;
    virtual void SetAnimatedColor(Color color) = 0;
};
