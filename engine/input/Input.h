#pragma once
// The player's input as this frame sees it: the mouse buttons, the pointer position, the
// touches, the keyboard and the game controllers. Everything is sampled once a frame before the
// updates, so a press or a release belongs to exactly one frame; a press and a release that arrive
// within one frame are seen in two frames (down, then up), never lost.
//
// Screen points are pixels with their origin at the bottom left of the screen.
//
// The window backend (and tests) queue raw events with the Queue functions; they take effect at
// the next sampling.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys of a desktop keyboard the game and its developer tools may ask for.
enum class KeyCode {
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    // The digits of the top row (and the keypad's).
    Alpha1,
    Alpha2,
    Alpha3,
};
inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Alpha3) + 1;

// The buttons of a game controller, by where they sit on a common pad (A is the lower face
// button, B the right one, X the left one, Y the upper one).
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};
inline constexpr int GamepadButtonCount = static_cast<int>(GamepadButton::DPadRight) + 1;

// The sticks of a game controller; -1 is left or up, 1 right or down.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY };
inline constexpr int GamepadAxisCount = static_cast<int>(GamepadAxis::RightY) + 1;

struct Touch {
    // Small number that stays with the finger while it is down; the lowest free one is given.
    int fingerId = 0;
    Vector2 position;
    // Where the finger went down.
    Vector2 startPosition;
    // Movement since the last frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    // The mouse in pointer-over-interface questions (fingers use their fingerId).
    static constexpr int MousePointerId = -1;

    // Button 0 is the primary (left) button, 1 the right, 2 the middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Held at the end of the frame's events.
    static bool GetMouseButton(int button);
    // z is 0.
    static Vector3 mousePosition();
    // Where the pointer was when the button last went down (z is 0): where a press began.
    static Vector3 mousePressPosition(int button = 0);
    static Vector2 mouseScrollDelta();

    // Keyboard keys, sampled like the mouse buttons: a press belongs to one frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);

    // Game controllers, all of them read as one pad (a single player): a button is held while
    // it is held on any of them; a stick reads the controller that moved it last.
    static bool GetButtonDown(GamepadButton button);
    static bool GetButtonUp(GamepadButton button);
    static bool GetButton(GamepadButton button);
    // From -1 to 1, 0 inside the stick's dead zone (a resting stick never drifts the aim).
    static float GetAxis(GamepadAxis axis);
    // Controllers plugged in now.
    static int gamepadCount();

    static int touchCount();
    // Touches in the order they began; an index out of range logs an error and returns a
    // default touch.
    static Touch GetTouch(int index);
    // When off, only the first finger down is tracked and others are ignored until it lifts.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Whether the mouse pointer (or a finger) is over an element of the user interface. The
    // interface toolkit answers through the hook; without one, nothing is.
    static bool IsPointerOverGameObject();
    static bool IsPointerOverGameObject(int pointerId);
    static void SetPointerOverUiQuery(std::function<bool(int pointerId)> query);

    // One pointer of this frame for the interface: the touches when there are any (phones),
    // else the mouse with its primary button.
    struct Pointer {
        int id = MousePointerId;
        Vector2 position;
        bool pressed = false;   // went down this frame
        bool held = false;      // is down (also on the frame it went down)
        bool released = false;  // came up or was cancelled this frame
        Vector2 scroll;
    };
    static std::vector<Pointer> Pointers();

    // Raw events from the backend or a test, applied at the next sampling.
    static void QueueMouseMove(Vector2 screenPosition);
    static void QueueMouseButton(int button, bool down);
    static void QueueMouseWheel(Vector2 delta);
    static void QueueKey(KeyCode key, bool down);
    // `pad` is the device's own id; a button of a pad that was unplugged comes up by itself.
    static void QueueGamepadButton(int pad, GamepadButton button, bool down);
    // `value` from -1 to 1.
    static void QueueGamepadAxis(int pad, GamepadAxis axis, float value);
    static void QueueGamepadConnected(int pad, bool connected);
    // `deviceFinger` is the device's own finger id; phase Began, Moved, Ended or Canceled.
    static void QueueTouch(int64_t deviceFinger, TouchPhase phase, Vector2 screenPosition);
    // A window pixel (origin top left, y down) as a screen point.
    static Vector2 FromWindowPixels(float x, float y);

    // Turns the queued events into this frame's state (the input module calls it).
    static void Sample();
    // Forgets all state, queued events and the interface hook (a fresh engine).
    static void Reset();
};
