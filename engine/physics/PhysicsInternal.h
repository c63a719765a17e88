#pragma once
// Shared between the physics sources only.

namespace PhysicsInternal {
// True once after the collision matrix changed, so existing pairs are filtered again.
bool TakeMatrixChanged();
}  // namespace PhysicsInternal
