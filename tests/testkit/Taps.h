#pragma once
// A finger on the interface, the way a player touches it: a press and a release on the middle of
// an element, or a drag between two screen points, one frame per step.

#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace taps {

// The middle of an element, as a screen point.
inline Vector2 CentreOf(GameObject& o) {
    const Rect box = o.GetComponent<RectTransform>()->ScreenRect();
    return Input::FromWindowPixels(box.x + box.width / 2, box.y + box.height / 2);
}

inline void Tap(HeadlessRunner& runner, GameObject& o) {
    Input::QueueMouseMove(CentreOf(o));
    Input::QueueMouseButton(0, true);
    runner.RunFrames(1);
    Input::QueueMouseButton(0, false);
    runner.RunFrames(1);
}

// Presses at `from`, moves to `to` in `steps` frames and lets go there.
inline void Drag(HeadlessRunner& runner, Vector2 from, Vector2 to, int steps = 10) {
    Input::QueueMouseMove(from);
    Input::QueueMouseButton(0, true);
    runner.RunFrames(1);
    for (int i = 1; i <= steps; ++i) {
        Input::QueueMouseMove(from + (to - from) * (static_cast<float>(i) / steps));
        runner.RunFrames(1);
    }
    Input::QueueMouseButton(0, false);
    runner.RunFrames(1);
}

}  // namespace taps
