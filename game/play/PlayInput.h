#pragma once
// The two pointer gestures of ball play, read the way the device expects: on phones the first
// touch, elsewhere the primary mouse button; either way nothing that lands on the interface
// counts.

#include "engine/core/Math.h"

namespace PlayInput {

// True in the frame a shot gesture ends; `screenPoint` is where the pointer was. On phones a
// touch must have begun off the interface (`touchBegin` remembers that) and must end off it.
// A press that began on the launcher is a swap, however long it is held: it never fires.
bool ShotReleased(bool& touchBegin, Vector3& screenPoint);
// True when a press that began at this screen point landed on the launcher or its balls.
bool BeganOnLauncher(Vector2 screenPoint);
// True when the press the launcher was just told of counts as a tap on it.
bool LauncherPressed();

}  // namespace PlayInput
