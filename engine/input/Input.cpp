/*
 * Turns raw device events into input state that stays fixed between samplings. The Queue functions
 * only append to a queue; Sample clears the last frame's edges, then feeds the queue in order
 * through Apply, which updates the one shared InputState that the getters read. An event that
 * would give a button, key or finger a second edge in one frame makes Apply return false, and it
 * waits at the head of the queue for the next Sample. So nothing queued shows in a getter until
 * Sample has run, and Sample should run once per frame, before the readers.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>

#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"

namespace {
constexpr int kButtons = 3;
// Below this a stick counts as at rest: worn sticks rest a little off the middle.
constexpr float kStickDeadZone = 0.24f;

// One record serves every kind, so fields change meaning: `button` is a mouse button, key, pad
// button or axis index, `position` carries the wheel delta for Wheel, and `down` means connected
// for PadPlug.
struct RawEvent {
    enum class Kind { Move, Button, Wheel, Touch, Key, PadButton, PadAxis, PadPlug } kind;
    Vector2 position;
    int button = 0;
    bool down = false;
    int64_t finger = 0;
    TouchPhase phase = TouchPhase::Began;
    int pad = 0;
    float value = 0;
};

// Pairs the device's own finger id, used to match events, with the touch shown to callers, whose
// fingerId is a small number given by FreeFingerId.
struct TrackedTouch {
    int64_t device = 0;
    Touch touch;
};

// The held arrays last from frame to frame; the down and up arrays and the scroll describe one
// frame and are cleared by Sample.
struct InputState {
    std::deque<RawEvent> queue;
    Vector2 mouse;
    Vector2 scroll;
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<Vector2, kButtons> pressedAt{};
    std::array<bool, KeyCodeCount> keyHeld{}, keyDown{}, keyUp{};
    // Each pad's own buttons; the held, down and up arrays are of all pads together.
    std::map<int, std::array<bool, GamepadButtonCount>> pads;
    std::array<bool, GamepadButtonCount> padHeld{}, padDown{}, padUp{};
    std::array<float, GamepadAxisCount> axes{};
    // The pad that last wrote each axis, so that Unplug zeroes only the axes that pad was
    // steering.
    std::array<int, GamepadAxisCount> axisPad{};
    std::vector<TrackedTouch> touches;
    std::vector<int64_t> ignoredFingers;  // extra fingers while multi-touch is off
    bool multiTouch = true;
    std::function<bool(int)> overUi;
};

// Built on first use. Reset assigns over this same object, so the reference stays valid.
InputState& S() {
    static InputState state;
    return state;
}

bool ValidButton(int button) {
    return button >= 0 && button < kButtons;
}

bool ValidKey(KeyCode key) {
    return static_cast<int>(key) >= 0 && static_cast<int>(key) < KeyCodeCount;
}

// One edge per frame, as for the buttons; false when this one must wait for the next frame.
template <size_t N>
bool ApplyEdge(size_t i, bool pressed, std::array<bool, N>& held, std::array<bool, N>& down,
               std::array<bool, N>& up) {
    // Press and release of one key in a frame: the press sets held and down, the release finds
    // down set and returns false. The next Sample clears down, and the release then sets up.
    if (down[i] || up[i]) return false;
    // An event that matches the held state, such as a repeated key press, is used up without
    // making an edge.
    if (pressed && !held[i]) {
        held[i] = true;
        down[i] = true;
    } else if (!pressed && held[i]) {
        held[i] = false;
        up[i] = true;
    }
    return true;
}

TrackedTouch* FindTouch(int64_t device) {
    for (auto& t : S().touches) {
        if (t.device == device) return &t;
    }
    return nullptr;
}

bool Finished(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

// Touches that ended this frame are still listed, so their ids are not free until the next Sample.
// With ids 0 and 2 in use, the next finger gets 1.
int FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(S().touches.begin(), S().touches.end(),
                                [id](const TrackedTouch& t) { return t.touch.fingerId == id; });
        if (!used) return id;
    }
}

bool HeldOnAnyPad(size_t button) {
    for (const auto& [id, held] : S().pads) {
        if (held[button]) return true;
    }
    return false;
}

// Only a change of the combined state makes an edge. If pads 1 and 2 both hold A and pad 1 lets
// go, before and after are both true, so no up edge is shown until pad 2 lets go as well.
bool ApplyPadButton(int pad, size_t button, bool down) {
    InputState& s = S();
    auto& held = s.pads[pad];  // a button of a pad not announced yet announces it
    if (held[button] == down) return true;
    const bool before = HeldOnAnyPad(button);
    held[button] = down;
    const bool after = HeldOnAnyPad(button);
    if (before == after) return true;
    if (ApplyEdge(button, after, s.padHeld, s.padDown, s.padUp)) return true;
    // Without this undo the retry would find the pad's button already in the wanted state, return
    // early and lose the edge.
    held[button] = !down;  // the edge waits for the next frame
    return false;
}

// A pad pulled out lets go of everything it held: no button stays down, no stick stays turned.
void Unplug(int pad) {
    InputState& s = S();
    auto it = s.pads.find(pad);
    if (it == s.pads.end()) return;
    // Copied because the erase destroys the entry. The pad must be gone before the loop, so that
    // HeldOnAnyPad asks only the remaining pads.
    const auto held = it->second;
    s.pads.erase(it);
    for (size_t b = 0; b < held.size(); ++b) {
        if (held[b] && !HeldOnAnyPad(b) && s.padHeld[b]) {
            // Set directly rather than through ApplyEdge, so unplugging never waits for a later
            // frame.
            s.padHeld[b] = false;
            s.padUp[b] = true;
        }
    }
    for (size_t a = 0; a < s.axes.size(); ++a) {
        if (s.axisPad[a] == pad) s.axes[a] = 0;
    }
}

// Applies one event; false when it must wait for the next frame because the button or finger
// already had an edge in this one.
bool Apply(const RawEvent& e) {
    InputState& s = S();
    switch (e.kind) {
        case RawEvent::Kind::Move:
            s.mouse = e.position;
            return true;
        case RawEvent::Kind::Wheel:
            // Several wheel events in one frame add up.
            s.scroll += e.position;
            return true;
        case RawEvent::Kind::Button: {
            const auto button = static_cast<size_t>(e.button);
            if (!ApplyEdge(button, e.down, s.held, s.down, s.up)) return false;
            // ApplyEdge returns true with down set only when this event made the press, so a
            // release can't overwrite the position. Moves queued before the press are already in
            // `mouse`; later ones don't alter the stored point.
            if (s.down[button]) s.pressedAt[button] = s.mouse;
            return true;
        }
        case RawEvent::Kind::Key:
            return ApplyEdge(static_cast<size_t>(e.button), e.down, s.keyHeld, s.keyDown, s.keyUp);
        case RawEvent::Kind::PadButton:
            return ApplyPadButton(e.pad, static_cast<size_t>(e.button), e.down);
        case RawEvent::Kind::PadAxis:
            s.axes[static_cast<size_t>(e.button)] = std::clamp(e.value, -1.f, 1.f);
            s.axisPad[static_cast<size_t>(e.button)] = e.pad;
            return true;
        case RawEvent::Kind::PadPlug:
            if (e.down) {
                // Leaves the held buttons alone when the pad is already known, for example from an
                // earlier button event.
                s.pads.try_emplace(e.pad);
            } else {
                Unplug(e.pad);
            }
            return true;
        case RawEvent::Kind::Touch:
            break;
    }
    auto& ignored = s.ignoredFingers;
    bool isIgnored = std::find(ignored.begin(), ignored.end(), e.finger) != ignored.end();
    TrackedTouch* t = FindTouch(e.finger);
    if (e.phase == TouchPhase::Began) {
        if (t && !Finished(t->touch.phase)) return true;  // a repeated begin: nothing new
        if (t) return false;                              // same finger ended this frame
        bool othersDown = std::any_of(s.touches.begin(), s.touches.end(),
                                      [](auto& o) { return !Finished(o.touch.phase); });
        // The begin is used up, but the finger is remembered so that its later moves are dropped
        // too.
        if (!s.multiTouch && othersDown) {
            if (!isIgnored) ignored.push_back(e.finger);
            return true;
        }
        std::erase(ignored, e.finger);
        TrackedTouch n;
        n.device = e.finger;
        n.touch.fingerId = FreeFingerId();
        n.touch.position = e.position;
        n.touch.startPosition = e.position;
        n.touch.phase = TouchPhase::Began;
        s.touches.push_back(n);
        return true;
    }
    // An ignored finger stays ignored until it lifts, even if the tracked finger lifts first or
    // multi-touch is switched on meanwhile.
    if (isIgnored) {
        if (Finished(e.phase)) std::erase(ignored, e.finger);
        return true;
    }
    // Returns true to drop an event of an unknown finger and false to hold one whose touch has
    // ended. A held move is dropped in the next frame, once Sample has removed the touch.
    if (!t || Finished(t->touch.phase)) return !t;  // unknown finger, or a move after the end
    if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
        // Moves within a frame add up: from x 10 to 13 and then 18 gives a delta of 3 + 5 = 8.
        t->touch.deltaPosition += e.position - t->touch.position;
        t->touch.position = e.position;
        // Began is kept for the whole frame even if the finger moves, so readers don't miss the
        // start.
        if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
        return true;
    }
    // Ended or cancelled: a finger that began this frame lifts in the next one.
    if (t->touch.phase == TouchPhase::Began) return false;
    t->touch.deltaPosition += e.position - t->touch.position;
    t->touch.position = e.position;
    t->touch.phase = e.phase;
    return true;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().down[button];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().up[button];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().held[button];
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && S().keyDown[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && S().keyUp[static_cast<size_t>(key)];
}
bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && S().keyHeld[static_cast<size_t>(key)];
}
bool Input::GetButtonDown(GamepadButton button) {
    // A negative value turns into a huge size_t, so the single upper bound check rejects it as
    // well.
    const auto b = static_cast<size_t>(button);
    return b < GamepadButtonCount && S().padDown[b];
}
bool Input::GetButtonUp(GamepadButton button) {
    const auto b = static_cast<size_t>(button);
    return b < GamepadButtonCount && S().padUp[b];
}
bool Input::GetButton(GamepadButton button) {
    const auto b = static_cast<size_t>(button);
    return b < GamepadButtonCount && S().padHeld[b];
}
float Input::GetAxis(GamepadAxis axis) {
    const auto a = static_cast<size_t>(axis);
    if (a >= GamepadAxisCount) return 0;
    const float v = S().axes[a];
    if (std::fabs(v) < kStickDeadZone) return 0;
    // From the dead zone's edge, so that the stick's travel starts at 0 rather than jumping.
    return std::copysign((std::fabs(v) - kStickDeadZone) / (1 - kStickDeadZone), v);
}
int Input::gamepadCount() {
    return static_cast<int>(S().pads.size());
}

Vector3 Input::mousePosition() {
    return S().mouse;
}
Vector3 Input::mousePressPosition(int button) {
    return ValidButton(button) ? Vector3(S().pressedAt[static_cast<size_t>(button)]) : Vector3();
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

// Includes touches that ended or were cancelled this frame; they leave the list at the next
// Sample.
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Debug::LogError("Input.GetTouch({0}) with {1} touches", index, touchCount());
        return {};
    }
    return S().touches[static_cast<size_t>(index)].touch;
}

bool Input::multiTouchEnabled() {
    return S().multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    // Affects only fingers that begin later; touches already tracked carry on.
    S().multiTouch = enabled;
}

bool Input::IsPointerOverGameObject() {
    return IsPointerOverGameObject(MousePointerId);
}

bool Input::IsPointerOverGameObject(int pointerId) {
    return S().overUi ? S().overUi(pointerId) : false;
}

void Input::SetPointerOverUiQuery(std::function<bool(int)> query) {
    S().overUi = std::move(query);
}

std::vector<Input::Pointer> Input::Pointers() {
    InputState& s = S();
    std::vector<Pointer> out;
    // Any touch hides the mouse, including one that ended this frame, so the interface still gets
    // its release.
    if (!s.touches.empty()) {
        for (const TrackedTouch& t : s.touches) {
            Pointer p;
            p.id = t.touch.fingerId;
            p.position = t.touch.position;
            p.pressed = t.touch.phase == TouchPhase::Began;
            p.released = Finished(t.touch.phase);
            p.held = !p.released;
            out.push_back(p);
        }
        return out;
    }
    Pointer mouse;
    mouse.position = s.mouse;
    mouse.pressed = s.down[0];
    mouse.held = s.held[0];
    mouse.released = s.up[0];
    mouse.scroll = s.scroll;
    out.push_back(mouse);
    return out;
}

void Input::QueueMouseMove(Vector2 screenPosition) {
    S().queue.push_back({RawEvent::Kind::Move, screenPosition});
}

void Input::QueueMouseButton(int button, bool down) {
    // Apply indexes its arrays unchecked, so bad indices must be stopped here, as in the key and
    // gamepad functions below.
    if (!ValidButton(button)) return;  // extra buttons have no meaning in the game
    RawEvent e{RawEvent::Kind::Button, {}};
    e.button = button;
    e.down = down;
    S().queue.push_back(e);
}

void Input::QueueMouseWheel(Vector2 delta) {
    S().queue.push_back({RawEvent::Kind::Wheel, delta});
}

void Input::QueueKey(KeyCode key, bool down) {
    if (!ValidKey(key)) return;
    RawEvent e{RawEvent::Kind::Key, {}};
    e.button = static_cast<int>(key);
    e.down = down;
    S().queue.push_back(e);
}

void Input::QueueGamepadButton(int pad, GamepadButton button, bool down) {
    if (static_cast<int>(button) < 0 || static_cast<int>(button) >= GamepadButtonCount) return;
    RawEvent e{RawEvent::Kind::PadButton, {}};
    e.pad = pad;
    e.button = static_cast<int>(button);
    e.down = down;
    S().queue.push_back(e);
}

void Input::QueueGamepadAxis(int pad, GamepadAxis axis, float value) {
    if (static_cast<int>(axis) < 0 || static_cast<int>(axis) >= GamepadAxisCount) return;
    RawEvent e{RawEvent::Kind::PadAxis, {}};
    e.pad = pad;
    e.button = static_cast<int>(axis);
    e.value = value;
    S().queue.push_back(e);
}

void Input::QueueGamepadConnected(int pad, bool connected) {
    RawEvent e{RawEvent::Kind::PadPlug, {}};
    e.pad = pad;
    e.down = connected;
    S().queue.push_back(e);
}

void Input::QueueTouch(int64_t deviceFinger, TouchPhase phase, Vector2 screenPosition) {
    RawEvent e{RawEvent::Kind::Touch, screenPosition};
    e.finger = deviceFinger;
    e.phase = phase;
    S().queue.push_back(e);
}

Vector2 Input::FromWindowPixels(float x, float y) {
    // Flips y: in a screen 720 high, window y 700 becomes 20.
    return {x, static_cast<float>(Screen::height()) - y};
}

void Input::Sample() {
    InputState& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.padDown.fill(false);
    s.padUp.fill(false);
    s.scroll = {};
    // Finished touches go before the queue is read, so a begin held back for the same finger can
    // now start a new touch.
    std::erase_if(s.touches, [](const TrackedTouch& t) { return Finished(t.touch.phase); });
    for (TrackedTouch& t : s.touches) {
        // Moving on from Began also lets a held-back lift go through in this sampling.
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {};
    }
    while (!s.queue.empty()) {
        // Stops at the first event that must wait, and everything behind it waits too, which keeps
        // the order. The edges were just cleared, so the head event always applies and the queue
        // moves on by at least one each frame.
        if (!Apply(s.queue.front())) break;
        s.queue.pop_front();
    }
}

void Input::Reset() {
    // Also turns multi-touch back on and forgets the known pads, which count again once they are
    // announced or send a button event.
    S() = InputState{};
}
