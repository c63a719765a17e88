/*
 * Shows or hides the launcher and the counter together, following the level state for as long as
 * the component is enabled.
 */
#include "game/board/Ground.h"

#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"

void Ground::OnEnable() {
    EngineProxy::OnStateChange.Add(this, &Ground::StateChangeCallback);
}

void Ground::OnDisable() {
    EngineProxy::OnStateChange.Remove(this, &Ground::StateChangeCallback);
}

void Ground::StateChangeCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    bool show = false;
    switch (runtime->State()) {
        case GameState::Relive:
            show = true;
            break;
        case GameState::Failure:
        case GameState::Success:
            show = false;
            break;
        default:
            // Only the three states above touch the objects; any other state leaves them as the
            // last change set them, so a revived level keeps them visible.
            return;
    }
    if (shooter) shooter->SetActive(show);
    if (counter) counter->SetActive(show);
}
