#pragma once
// The input locker on an interface root: nothing below it can be hit while the game holds its
// input lock (a delayed click, a dialog loading, a scene switch, a video playing).

#include "engine/core/Component.h"
#include "engine/ui/HitTestFilter.h"

class OperationLocker : public Component, public HitTestFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) override;
};
