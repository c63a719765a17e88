#include "game/shell/switching/MusicHold.h"

#include "game/core/EngineProxy.h"
#include "game/core/GameContext.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"

namespace {
// The holds live in the run's context, so that a new run starts with none.
int& Holds() {
    return GameContext::Current().musicHolds;
}
}  // namespace

bool MusicHold::IsHeld() {
    return Holds() > 0;
}

void MusicHold::Take() {
    int& holds = Holds();
    // The music's listeners fade it when what should be heard changes.
    if (holds++ == 0 && GameLogic::PersistData().IsOpenMusic()) EngineProxy::ChangeMusic();
}

void MusicHold::Release() {
    int& holds = Holds();
    if (holds == 0) return;
    if (--holds == 0 && GameLogic::PersistData().IsOpenMusic()) EngineProxy::ChangeMusic();
}

bool MusicHold::MusicWanted() {
    return !IsHeld() && GameLogic::PersistData().IsOpenMusic();
}

void MusicHold::Reset() {
    Holds() = 0;
}
