// GameLogic's input lock; its other parts are defined beside their services (see the header).

#include "game/core/GameLogic.h"

#include "game/core/EngineProxy.h"

void GameLogic::SetOperationLock(bool val) {
    const bool before = OperationLock();
    int& lockCount = GameContext::Current().lockCount;
    if (val) {
        ++lockCount;
    } else if (lockCount > 0) {
        --lockCount;
    }
    if (OperationLock() != before) EngineProxy::ChangeLock();
}
