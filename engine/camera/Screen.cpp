/*
 * Holds one process-wide record of the screen and checks changes before storing them. Readers take
 * the current values at each call, while Resized tells listeners about size changes alone; a new
 * safe area or dpi raises no signal.
 */
#include "engine/camera/Screen.h"

#include "engine/core/Debug.h"

namespace {
struct ScreenState {
    int width = Screen::DefaultWidth;
    int height = Screen::DefaultHeight;
    Rect safeArea{};  // empty: the whole screen
    float dpi = Screen::DefaultDpi;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}

Rect Screen::safeArea() {
    const ScreenState& s = State();
    // One side at zero or below is enough to mean the whole screen, worked out per call so that it
    // follows later resizes.
    if (s.safeArea.width <= 0 || s.safeArea.height <= 0) {
        return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    return s.safeArea;
}

float Screen::dpi() {
    return State().dpi;
}

float Screen::PixelScale() {
    return State().dpi / 160.f;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Debug::LogWarning("Screen size {0}x{1} ignored", width, height);
        return;
    }
    ScreenState& s = State();
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    // Raised after both fields are stored, so a listener reading width() or height() gets the new
    // size.
    Resized().Raise(width, height);
}

void Screen::SetSafeArea(Rect area) {
    State().safeArea = area;
}

void Screen::SetDpi(float dpi) {
    // Written as a negated test so that NaN is refused too.
    if (!(dpi > 0)) {
        Debug::LogWarning("Screen dpi {0} ignored", dpi);
        return;
    }
    State().dpi = dpi;
}

void Screen::ResetToDefaults() {
    SetSize(DefaultWidth, DefaultHeight);
    State().safeArea = {};
    State().dpi = DefaultDpi;
}

Signal<int, int>& Screen::Resized() {
    static Signal<int, int> signal;
    return signal;
}
