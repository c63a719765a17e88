#pragma once
// Lets a component veto hits on its element and on every element below it. An element is hit
// only when every enabled filter on it and on its parents says yes; the input locker that
// makes the interface ignore touches while the game holds its input lock is one.
//
//   class InputLocker : public Component, public HitTestFilter {
//       bool IsRaycastLocationValid(Vector2, const Camera*) override { return !locked; }
//   };

#include "engine/core/Math.h"

class Camera;

class HitTestFilter {
public:
    virtual ~HitTestFilter() = default;
    // `screenPoint` in screen pixels (origin bottom left); `eventCamera` is null for canvases
    // drawn over the screen.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};
