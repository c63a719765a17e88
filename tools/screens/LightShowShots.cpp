/*
 * Lets the automated player play an already opened level until a popup effect has fired and the
 * level is in Result, then saves pictures at set frame offsets. Time advances only through fixed
 * frames; a wait in real seconds would shift the moments between runs.
 */
#include "tools/screens/LightShowShots.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "game/autoplay/Autoplayer.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "tools/screens/Session.h"

bool TakeLightShowShots(Session& session) {
    auto state = [] {
        LevelRuntime* r = GameLogic::LevelRuntime();
        return r ? r->State() : GameState::Loading;
    };
    for (int i = 0; i < 60 * 30 && state() != GameState::Playing; ++i)
        session.Frames(1);
    bool shown = false;
    auto connection = EngineProxy::OnPopupEffect.Subscribe([&](PopupType) { shown = true; });
    GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    // Two minutes of play at most.
    for (int i = 0; i < 60 * 120 && !(shown && state() == GameState::Result); ++i)
        session.Frames(1);
    if (!shown) {
        std::fprintf(stderr, "roost_screens: no light show in time\n");
        return false;
    }
    // Into the first light, just after it changes, late in a light, and after the show.
    int at = 0;
    for (int frame : {2, 8, 14, 20, 26, 40, 75}) {
        // FixedShot runs a frame itself, hence the one less: from 2 to 8 it is five frames here
        // and the sixth in the shot. The list must stay ascending.
        session.Frames(frame - at - 1);
        char name[32];
        std::snprintf(name, sizeof name, "show-%02d.png", frame);
        session.FixedShot(name);
        at = frame;
    }
    return true;
}
