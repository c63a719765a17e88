/*
 * Counts nested input-lock holds, ignores a release at zero and announces only on/off changes.
 */
#include "game/core/GameLogic.h"

#include "game/core/EngineProxy.h"

void GameLogic::SetOperationLock(bool val) {
    const bool before = OperationLock();
    if (val) {
        ++lockCount;
    } else if (lockCount > 0) {
        --lockCount;
    }
    if (OperationLock() != before) EngineProxy::ChangeLock();
}
