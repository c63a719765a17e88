/*
 * Drives the game by keyboard events alone, from the lobby through a level and back, saving a
 * picture at each stop. It is one linear script: each key relies on the screen and the chosen
 * button that the step before it left, so steps can't be moved on their own. Waits on game state
 * cover the transitions, and pauses in real seconds give animations time to finish. Start-up, the
 * lobby opening, the level starting and the final return to the lobby decide the result; the other
 * waits drop theirs and the script goes on.
 */
#include "tools/screens/ControlsShots.h"

#include <SDL.h>

#include <cstdio>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/GameBoot.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "tools/screens/Session.h"

namespace {

// A key pressed and let go in the window, as the keyboard sends it.
void Key(Session& session, SDL_Keycode key, double hold = 0.05) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(session.backend.Window());
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    // Frames have to run between press and release, or both events would be queued together and
    // the key would not be held for any time.
    session.Seconds(hold);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    session.Seconds(0.05);
}

bool Settled() {
    return !GameLogic::OperationLock();
}

// A page object that exists but is hidden doesn't count, so this asks for active in the hierarchy
// as well as found.
bool PageUp(const char* name) {
    GameObject* page = GameObject::Find(name);
    return page && page->ActiveInHierarchy();
}

}  // namespace

bool TakeControlsShots(Session& session) {
    if (!GameBoot::Start(std::nullopt)) return false;
    auto inScene = [](const char* name) {
        return SceneManager::ActiveScene().Name() == name && Settled();
    };
    if (!session.WaitFor(
            [&] { return inScene(Constant::SceneLobby) && !GameObject::Find("GameLunach"); }, 20)) {
        std::fprintf(stderr, "roost_screens: the lobby did not open\n");
        return false;
    }
    session.Seconds(2.5);  // start-up's offer comes up; Escape closes it
    // An open dialog is checked for before each press, because Escape with none open brings up the
    // quit dialog pictured further down.
    for (int i = 0; i < 3 && DialogCanvas::AnyOpen(); ++i) {
        Key(session, SDLK_ESCAPE);
        session.WaitFor(Settled, 3);
        session.Seconds(0.6);
    }
    Key(session, SDLK_RIGHT);
    session.Seconds(0.3);
    session.Shot("keys-lobby.png");
    Key(session, SDLK_ESCAPE);
    session.Seconds(1.2);
    session.Shot("keys-quit.png");
    Key(session, SDLK_ESCAPE);
    session.WaitFor(Settled, 3);
    session.Seconds(0.5);

    // Settings, reached with the arrows from the play button, a switch chosen.
    Key(session, SDLK_RIGHT);  // from Play: the free gold, then the settings
    Key(session, SDLK_RIGHT);
    Key(session, SDLK_RETURN);
    session.WaitFor([] { return DialogCanvas::AnyOpen() && Settled(); }, 5);
    session.Seconds(1.2);
    Key(session, SDLK_DOWN);
    Key(session, SDLK_DOWN);
    session.Seconds(0.3);
    session.Shot("keys-settings.png");
    Key(session, SDLK_ESCAPE);
    session.WaitFor([] { return !DialogCanvas::AnyOpen() && Settled(); }, 5);
    session.Seconds(0.5);

    // Enter plays the newest level.
    Key(session, SDLK_RETURN);
    auto playing = [] {
        const LevelRuntime* level = GameLogic::LevelRuntime();
        return level && level->State() == GameState::Playing;
    };
    if (!session.WaitFor([&] { return inScene(Constant::SceneGame) && playing(); }, 20)) {
        std::fprintf(stderr, "roost_screens: Enter did not start a level\n");
        return false;
    }
    session.Seconds(2.5);
    // Held for 0.45 s instead of the default tap, so the aim turns far enough to show.
    Key(session, SDLK_RIGHT, 0.45);
    session.Seconds(0.4);
    session.Shot("keys-aim.png");
    Key(session, SDLK_F3);
    session.Seconds(0.6);
    session.Shot("keys-overlay.png");
    Key(session, SDLK_F3);
    Key(session, SDLK_ESCAPE);
    session.Seconds(1.2);
    session.Shot("keys-leave.png");
    Key(session, SDLK_ESCAPE);
    session.WaitFor([] { return !DialogCanvas::AnyOpen() && Settled(); }, 5);

    // A shot along the aim, on its way.
    Key(session, SDLK_SPACE);
    // Key has already run 0.1 s of frames by now, so the picture falls about 0.2 s after the
    // press.
    session.Seconds(0.1);
    session.Shot("keys-shot.png");

    // Fire along the aim until the level ends.
    auto ended = [] {
        return PageUp(Constant::SuccessPage) || PageUp(Constant::FailurePage) ||
               PageUp(Constant::ReliveStrip);
    };
    // Each round lasts about 0.35 s with a shot, so 200 rounds give up after some 70 s. Space is
    // sent only while the level is Playing.
    for (int i = 0; i < 200 && !ended(); ++i) {
        if (playing()) Key(session, SDLK_SPACE);
        session.Seconds(0.25);
    }
    session.Seconds(3.5);
    Key(session, SDLK_LEFT);
    session.Seconds(0.3);
    session.Shot("keys-result.png");
    // The way out of each page, until the lobby.
    for (int i = 0; i < 4 && !inScene(Constant::SceneLobby); ++i) {
        // One Escape may only lead from one page to the next, so a wait that runs out here is no
        // error: the loop presses again, four times at most.
        Key(session, SDLK_ESCAPE);
        session.WaitFor([&] { return inScene(Constant::SceneLobby); }, 3.5);
        if (PageUp(Constant::FailurePage)) {
            session.Seconds(3);
            session.Shot("keys-failure.png");
        }
    }
    session.Seconds(2);
    session.Shot("keys-back.png");
    return inScene(Constant::SceneLobby);
}
