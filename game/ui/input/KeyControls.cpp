/*
 * Turns arrow keys, the gamepad and its left stick into moves, submits and cancels of the current
 * UiNavigation. Update reads a direction first, then handles back, and passes moves and submits on
 * only when a dialog is open or no level is in play. The stick's held direction and repeat timer
 * carry over between frames.
 */
#include "game/ui/input/KeyControls.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UiNavigation.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/dialogs/DialogCanvas.h"

namespace {

// True while a level is in play: its keys aim and fire rather than choose buttons.
bool LevelInPlay() {
    if (SceneManager::ActiveScene().Name() != Constant::SceneGame) return false;
    const LevelRuntime* level = GameLogic::LevelRuntime();
    if (!level) return false;
    switch (level->State()) {
        case GameState::Loading:
        case GameState::Prelude:
        case GameState::Playing:
        case GameState::Blocked:
        case GameState::Result:
            return true;
        default:
            return false;
    }
}

// One direction per frame, the first match winning, so left beats right when both go down
// together. Up is negative y.
Vector2 Pressed() {
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetButtonDown(GamepadButton::DPadLeft))
        return {-1, 0};
    if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetButtonDown(GamepadButton::DPadRight))
        return {1, 0};
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetButtonDown(GamepadButton::DPadUp))
        return {0, -1};
    if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetButtonDown(GamepadButton::DPadDown))
        return {0, 1};
    return {};
}

}  // namespace

// Call once per frame, since each call advances the repeat timer. A key or pad press returns early
// and leaves the stick's state as it was.
Vector2 KeyControls::Direction() {
    const Vector2 key = Pressed();
    if (key != Vector2{}) return key;
    // The stick presses once on its way out, then repeats while held over.
    const float x = Input::GetAxis(GamepadAxis::LeftX), y = Input::GetAxis(GamepadAxis::LeftY);
    Vector2 now;
    // The larger axis wins and a tie goes sideways: equal tilts past StickPress give a horizontal
    // step.
    if (std::fabs(x) >= StickPress && std::fabs(x) >= std::fabs(y)) {
        now = {x > 0 ? 1.f : -1.f, 0};
    } else if (std::fabs(y) >= StickPress) {
        now = {0, y > 0 ? 1.f : -1.f};
    }
    if (now == Vector2{}) {
        stickHeld_ = {};
        return {};
    }
    if (now != stickHeld_) {
        stickHeld_ = now;
        // Starting below zero delays the first repeat: with a delay of 0.4 and an interval of 0.1
        // it comes after 0.5 s, later ones every 0.1 s.
        stickTime_ = -RepeatDelay;
        return now;
    }
    // Unscaled time keeps repeats running when the game's time scale is zero.
    stickTime_ += Time::UnscaledDeltaTime();
    if (stickTime_ < RepeatEvery) return {};
    stickTime_ = 0;
    return now;
}

void KeyControls::Update() {
    UiNavigation* navigation = UiNavigation::current();
    // Read before the lock check, so a stick held through a lock does not count as a new press
    // afterwards.
    const Vector2 direction = Direction();
    if (!navigation || GameLogic::OperationLock()) return;
    const bool back = Input::GetKeyDown(KeyCode::Escape) ||
                      Input::GetButtonDown(GamepadButton::B) ||
                      Input::GetButtonDown(GamepadButton::Back);
    const bool submit = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
                        Input::GetButtonDown(GamepadButton::A) ||
                        Input::GetButtonDown(GamepadButton::Start);
    const bool dialog = DialogCanvas::AnyOpen();
    if (back) {
        // The page's own cancel button comes first; closing a dialog or asking to quit is the
        // fallback.
        if (navigation->Cancel()) return;
        if (dialog) {
            EngineProxy::CloseDialog();
        } else if (SceneManager::ActiveScene().Name() == Constant::SceneLobby) {
            EngineProxy::OpenDialog(DialogType::QuitGame);
        }
        return;
    }
    // Back is handled above this, so it works during play too.
    if (!dialog && LevelInPlay()) return;
    if (direction != Vector2{}) navigation->Move(direction);
    if (submit) navigation->Submit();
}
