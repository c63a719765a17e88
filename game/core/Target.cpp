/*
 * Counts a rescue before announcing it, so listeners read the new number.
 */
#include "game/core/Target.h"

#include "game/core/EngineProxy.h"

void Target::AddCount() {
    ++currentCount;
    EngineProxy::ChangeTarget();
}
