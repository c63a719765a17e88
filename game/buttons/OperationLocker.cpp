/*
 * Rejects every hit, wherever it lands, while the input lock is held.
 */
#include "game/buttons/OperationLocker.h"

#include "game/core/GameLogic.h"

bool OperationLocker::IsRaycastLocationValid(Vector2, const Camera*) {
    return !GameLogic::OperationLock();
}
