/*
 * Stores an element's placement and works out its rectangle on request. The setters only write
 * anchors, pivot, size and the Transform's local position; every query goes through UiFrameOf,
 * which walks up the parents and then lays out each level back down to the element. No result is
 * kept here, so a query sees earlier changes at once but costs a walk of the whole chain.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

Vector2 RectTransform::anchoredPosition() const {
    return transform().LocalPosition().XY();
}

// Keeps the local z, which the layout position does not cover.
void RectTransform::SetAnchoredPosition(Vector2 position) {
    Vector3 p = transform().LocalPosition();
    transform().SetLocalPosition({position.x, position.y, p.z});
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max, Vector2 pivotPoint) {
    SetAnchors(min, max);
    pivot = pivotPoint;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // The inset comes off both sides, hence twice: 10 in a parent 200 wide leaves 180.
    sizeDelta = {-2 * inset, -2 * inset};
    SetAnchoredPosition({0, 0});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Transform* parent = transform().Parent();
    Rect pr = rect();  // fallback when there is no parent: anchors span nothing
    float span = 0;
    if (parent) {
        pr = UiFrameOf(*parent).rect;
        span = axis == Axis::Horizontal ? (anchorMax.x - anchorMin.x) * pr.width
                                        : (anchorMax.y - anchorMin.y) * pr.height;
    }
    (axis == Axis::Horizontal ? sizeDelta.x : sizeDelta.y) = size - span;
}

Rect RectTransform::rect() const {
    return Frame().rect;
}

UiFrame RectTransform::Frame() const {
    return UiFrameOf(transform());
}

Rect RectTransform::ScreenRect() const {
    return Frame().ScreenBounds();
}

Canvas* RectTransform::GetCanvas() const {
    return Canvas::RootCanvasOf(transform());
}

UiFrame UiFrameOf(const Transform& t) {
    // The chain from `t` up to the topmost object; the outermost canvas on it is the root.
    std::vector<const Transform*> chain;
    size_t rootIndex = 0;
    const Canvas* canvas = nullptr;
    for (const Transform* p = &t; p; p = p->Parent()) {
        if (const Canvas* c = p->gameObject().GetComponent<Canvas>()) {
            // Overwritten by each canvas higher up, so a nested canvas ends as an ordinary level
            // of the chain.
            canvas = c;
            rootIndex = chain.size();
        }
        chain.push_back(p);
    }
    UiFrame frame;
    if (canvas) {
        frame = canvas->RootFrame();
    } else {
        // Outside any canvas: laid out against the screen at one pixel a unit.
        rootIndex = chain.size() - 1;
        auto w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        const Transform* root = chain[rootIndex];
        frame = UiFrame::Child(UiFrame::CanvasRoot({w, h}, 1, w, h), *root,
                               root->gameObject().GetComponent<RectTransform>());
    }
    // Runs from just below the root down to index 0, which is the element itself; if the element
    // is the root, the loop does not run.
    for (size_t i = rootIndex; i-- > 0;) {
        const Transform* c = chain[i];
        frame = UiFrame::Child(frame, *c, c->gameObject().GetComponent<RectTransform>());
    }
    return frame;
}
