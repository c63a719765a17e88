/*
 * Counts overlapping holds, so two need two releases: the count goes 1, 2, 1, 0, and only leaving
 * 0 or returning to it can ask for a music change.
 */
#include "game/shell/switching/MusicHold.h"

#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"

void MusicHold::Take() {
    // The music's listeners fade it when what should be heard changes.
    if (holds++ == 0 && GameLogic::PersistData().IsOpenMusic()) EngineProxy::ChangeMusic();
}

void MusicHold::Release() {
    if (holds == 0) return;
    if (--holds == 0 && GameLogic::PersistData().IsOpenMusic()) EngineProxy::ChangeMusic();
}

bool MusicHold::MusicWanted() {
    return !IsHeld() && GameLogic::PersistData().IsOpenMusic();
}

void MusicHold::Reset() {
    holds = 0;
}
