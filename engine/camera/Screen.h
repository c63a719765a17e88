#pragma once
// The screen the game draws on: size in pixels, the safe area (the part not covered by a notch
// or rounded corners) and the pixel density. The window backend reports changes with SetSize;
// headless runs use a portrait phone screen.

#include "engine/core/Math.h"
#include "engine/core/Signal.h"

class Screen {
public:
    static int width();
    static int height();
    // Pixels, origin at the bottom left like screen points. Follows the full screen unless a
    // backend reported a smaller one.
    static Rect safeArea();
    // Dots per inch of the display.
    static float dpi();
    // Device pixels per density-independent pixel (1 at 160 dpi).
    static float PixelScale();

    // Called by the window backend when the window is made or resized. Sizes below one pixel
    // are refused with a warning (a minimised window must not divide by zero downstream).
    static void SetSize(int width, int height);
    // A safe area smaller than the screen; an empty rectangle makes it follow the screen again.
    static void SetSafeArea(Rect area);
    static void SetDpi(float dpi);
    // Back to the headless phone screen (720 x 1280 at 320 dpi, no notch).
    static void ResetToDefaults();

    // Raised after the size changed, with the new width and height.
    static Signal<int, int>& Resized();

    static constexpr int DefaultWidth = 720;
    static constexpr int DefaultHeight = 1280;
    static constexpr float DefaultDpi = 320;
};
