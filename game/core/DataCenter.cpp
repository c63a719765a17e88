/*
 * Holds the one store, built on first use.
 */
#include "game/core/DataCenter.h"

#include "game/core/GameLogic.h"

DataCenter& GameLogic::DataCenter() {
    static ::DataCenter instance;
    return instance;
}
