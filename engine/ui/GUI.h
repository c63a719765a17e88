#pragma once
// Immediate-mode labels: text drawn straight onto the screen from a component's OnGUI, after
// the world and the canvases (developer overlays). Rectangles are in window pixels with their
// origin at the top left.
//
//   void OnGUI() override { GUI::Label({w / 2.f, 10, 400, 200}, "FPS: " + fps); }

#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Graphics.h"

using GUIStyle = TextStyle;

class GUI {
public:
    // White text, 18 pixels, upper left, wrapped at the rectangle's width.
    static GUIStyle DefaultLabelStyle();

    // Draws a label; outside the OnGUI pass it draws nothing and says so once.
    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const GUIStyle& style);
};
