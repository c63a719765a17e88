#pragma once
// Cuts what is below this element to its rectangle, in drawing and in hit tests (the viewport
// of a scroll area).

#include "engine/ui/UiBehaviour.h"

class RectMask : public UiBehaviour {
public:
    Role UiRole() const override { return Role::Mask; }
};
