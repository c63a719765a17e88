/*
 * Keeps a value inside a range and shows it by moving the anchors of the fill and the handle.
 * Changes of value or range pass through Set, which clamps, rounds, updates the visuals and then
 * raises the signal. Presses and drags get there through SetFromPointer, which turns a window
 * position into a share of the track from 0 to 1.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void Slider::SetMinValue(float v) {
    min_ = v;
    // The present value may lie outside the new range: a value of 0 with a new minimum of 0.5 is
    // lifted to 0.5, and the listeners hear of it.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(min_ + (max_ - min_) * Mathf::Clamp01(t));
}

void Slider::Set(float v, bool notify) {
    // The limits can be in reverse order, as when the minimum is set above the old maximum, so
    // they are sorted before clamping.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    // Comes before the signal, so listeners find the bar already in place.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(v);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal =
        direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed =
        direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (RectTransform* fill = fillRect.Get()) {
        // Only one edge leaves the full span: running right to left at t 0.3, lo.x becomes 0.7 and
        // the fill covers the right 30 percent of its parent.
        Vector2 lo{0, 0}, hi{1, 1};
        if (horizontal) {
            (reversed ? lo.x : hi.x) = reversed ? 1 - t : t;
        } else {
            (reversed ? lo.y : hi.y) = reversed ? 1 - t : t;
        }
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = reversed ? 1 - t : t;
        if (horizontal) {
            handle->SetAnchors({at, 0}, {at, 1});
        } else {
            handle->SetAnchors({0, at}, {1, at});
        }
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The area the fill or the handle moves in: their parent, else the slider itself.
    const Transform* area = &transform();
    if (RectTransform* r = handleRect.Get(); r && r->transform().Parent()) {
        area = r->transform().Parent();
    } else if (RectTransform* f = fillRect.Get(); f && f->transform().Parent()) {
        area = f->transform().Parent();
    }
    UiFrame frame = UiFrameOf(*area);
    Vector2 local;
    // Window pixels count y from the top, so the pointer's y is flipped: 1000 in a window 1080
    // high becomes 80.
    const Vector2 window{data.position.x, static_cast<float>(Screen::height()) - data.position.y};
    if (!frame.ToLocal(window, local)) return;
    const Rect& r = frame.rect;
    const bool horizontal =
        direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Measured from the area's own edge: 200 wide with a centred pivot, it starts at -100, so a
    // local x of 50 gives 0.75.
    float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                         : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    // A slider follows the finger from the first pixel.
    data.useDragThreshold = false;
}
