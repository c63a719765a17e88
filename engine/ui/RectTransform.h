#pragma once
// The rectangle of an interface element, beside its object's Transform. The rectangle is placed
// against the parent's rectangle: the anchors mark a point or an area of the parent (0..1 of its
// width and height), the size is the anchored area's size plus `sizeDelta`, and the pivot (0..1
// of the element's own size) sits at the anchored position. The anchored position is the
// Transform's local x and y, so clip animations and code that moves the Transform move the
// element; the Transform's rotation and scale turn and scale it about its pivot.
//
// Units are canvas units (reference pixels of the canvas, y up). An object under a canvas
// without a RectTransform spans its parent's rectangle.

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiFrame.h"

class Canvas;

class RectTransform : public UiBehaviour {
public:
    Role UiRole() const override { return Role::Rect; }

    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // Anchors and pivot in one go, the usual way of placing an element.
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchors(Vector2 min, Vector2 max, Vector2 pivotPoint);
    // Fills the parent's rectangle, inset by `inset` on every side.
    void Stretch(float inset = 0);
    // Sets the width or height while keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the element's own space (origin at the pivot), as laid out now.
    Rect rect() const;
    // The element's frame, worked out from its canvas down.
    UiFrame Frame() const;
    // The window-pixel box around the element (origin top left).
    Rect ScreenRect() const;
    // The root canvas the element belongs to, or nullptr.
    Canvas* GetCanvas() const;
};
