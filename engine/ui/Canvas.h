#pragma once
// The root of a screen of interface. A canvas covers the whole window and is laid out in
// reference pixels: the reference resolution is scaled to the window, matching its width, its
// height or a blend (0 = width, 1 = height, in between on a logarithmic scale), so a layout
// made for 1080 x 1920 fits any phone. Canvases draw after the world, lowest sorting order
// first; a canvas inside another is part of the outer one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiFrame.h"

class Transform;

class Canvas : public Component {
public:
    ~Canvas() override;

    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;

    // Window pixels per canvas unit at the current screen size.
    float ScaleFactor() const;
    // The canvas's size in canvas units.
    Vector2 Size() const;
    UiFrame RootFrame() const;
    // Not inside another canvas.
    bool IsRootCanvas() const;

    // The outermost canvas above (or on) `t`, or nullptr.
    static Canvas* RootCanvasOf(const Transform& t);
    // Enabled canvases on active objects, in the order they became so.
    static const std::vector<Canvas*>& All();

    void OnEnable() override;
    void OnDisable() override;
};
