// The part of GameLogic that reaches the DataCenter: DataCenter.

#include "game/core/DataCenter.h"

#include "game/core/GameLogic.h"

DataCenter& GameLogic::DataCenter() {
    return GameContext::Current().dataCenter.Get();
}
