#pragma once
// Where an interface element is: the map from its own space (origin at its pivot, x right,
// y up, in canvas units) to window pixels (origin top left, y down), and its rectangle in its
// own space. Frames are worked out from the canvas down; nothing is cached between frames.

#include "engine/core/Math.h"

class Transform;
class RectTransform;

// x' = a x + c y + tx, y' = b x + d y + ty
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // The inverse map; a collapsed map (scale 0) has none and yields false.
    bool Inverse(Affine2& out) const;
    // The local frame of a child at `pivot` turned by `degrees` counter-clockwise and scaled.
    static Affine2 Place(Vector2 pivot, float degrees, Vector2 scale);
};

struct UiFrame {
    Affine2 toScreen;
    Rect rect;  // own space: x, y of the lower left corner, width, height

    // The window-pixel box around the rectangle (exact unless turned).
    Rect ScreenBounds() const;
    // Whether a window pixel lies inside the rectangle.
    bool Contains(Vector2 windowPixel) const;
    // A window pixel in the element's own space; false when the frame is collapsed.
    bool ToLocal(Vector2 windowPixel, Vector2& local) const;

    // The frame of the canvas root: `canvasSize` units drawn at `scale` pixels a unit
    // centred on a `screenWidth` x `screenHeight` window.
    static UiFrame CanvasRoot(Vector2 canvasSize, float scale, float screenWidth,
                              float screenHeight);
    // The frame of a child object (its RectTransform may be null: the child then spans its
    // parent's rectangle, moved by its local position).
    static UiFrame Child(const UiFrame& parent, const Transform& child, const RectTransform* rt);
};

// The frame of any object, worked out from its root canvas down (objects outside canvases are
// laid out against the screen at one pixel a unit).
UiFrame UiFrameOf(const Transform& t);

Rect Intersect(const Rect& a, const Rect& b);
