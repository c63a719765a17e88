/*
 * Works out where interface rectangles land in the window and maps window pixels back. CanvasRoot
 * makes a starting frame, Child derives a further one from its parent's, and toScreen carries the
 * whole chain of maps by multiplication. Contains goes through the inverse map, so turned elements
 * are tested in their own space.
 */
#include "engine/ui/UiFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

bool Affine2::Inverse(Affine2& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1 / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    // Runs the shift through the inverted matrix, so out.a to out.d must be set first. out must be
    // a different object, since this one's fields are still being read.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine2 Affine2::Place(Vector2 pivot, float degrees, Vector2 scale) {
    float cs = 1, sn = 0;
    if (degrees != 0) {
        float r = degrees * Mathf::Deg2Rad;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pivot.x, pivot.y};
}

Rect UiFrame::ScreenBounds() const {
    Vector2 p[4] = {toScreen.Apply({rect.x, rect.y}), toScreen.Apply({rect.x + rect.width, rect.y}),
                    toScreen.Apply({rect.x, rect.y + rect.height}),
                    toScreen.Apply({rect.x + rect.width, rect.y + rect.height})};
    // After a turn or a mirroring scale any corner can be the outermost, so all four are compared.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool UiFrame::ToLocal(Vector2 windowPixel, Vector2& local) const {
    Affine2 inv;
    if (!toScreen.Inverse(inv)) return false;
    local = inv.Apply(windowPixel);
    return true;
}

bool UiFrame::Contains(Vector2 windowPixel) const {
    Vector2 l;
    if (!ToLocal(windowPixel, l)) return false;
    // The right and upper edges are left out, so two elements side by side do not both claim the
    // shared edge.
    return l.x >= rect.x && l.x < rect.x + rect.width && l.y >= rect.y &&
           l.y < rect.y + rect.height;
}

UiFrame UiFrame::CanvasRoot(Vector2 canvasSize, float scale, float screenWidth,
                            float screenHeight) {
    UiFrame f;
    // The negative y scale turns y up into y down: at scale 2 in an 800 x 600 window, the point
    // (10, 10) lands at (420, 280).
    f.toScreen = {scale, 0, 0, -scale, screenWidth / 2, screenHeight / 2};
    f.rect = {-canvasSize.x / 2, -canvasSize.y / 2, canvasSize.x, canvasSize.y};
    return f;
}

UiFrame UiFrame::Child(const UiFrame& parent, const Transform& child, const RectTransform* rt) {
    const Rect& pr = parent.rect;
    const Vector3 lp = child.LocalPosition();
    const Vector3 ls = child.LocalScale();
    UiFrame f;
    Vector2 pivotPos;
    if (rt) {
        Vector2 aMin{pr.x + rt->anchorMin.x * pr.width, pr.y + rt->anchorMin.y * pr.height};
        Vector2 aMax{pr.x + rt->anchorMax.x * pr.width, pr.y + rt->anchorMax.y * pr.height};
        Vector2 span = aMax - aMin;
        // sizeDelta adds to the anchor span: anchors 0 and 1 in a parent 200 wide with -20 give
        // 180, while equal anchors make sizeDelta the whole size.
        Vector2 size = span + rt->sizeDelta;
        // The local position is an offset from the pivot's point within the anchor span, not from
        // the parent's origin.
        pivotPos = {aMin.x + span.x * rt->pivot.x + lp.x, aMin.y + span.y * rt->pivot.y + lp.y};
        f.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    } else {
        pivotPos = {lp.x, lp.y};
        f.rect = pr;
    }
    f.toScreen = parent.toScreen * Affine2::Place(pivotPos, child.LocalRotation(), {ls.x, ls.y});
    return f;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give a width or height of 0 rather than a negative one.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
