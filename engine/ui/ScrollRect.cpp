/*
 * Moves a content rectangle behind a viewport by drag, wheel, glide or code. The pointer handlers
 * turn input into a content position, and CalculateOffset says how far a position must be
 * corrected to leave no gap at an end. LateUpdate then glides or springs back while no drag is on,
 * measures speed during a drag, and raises onValueChanged when the content has moved, whoever
 * moved it. The content's anchored position is the state they all share, so nothing else needs to
 * be kept in step.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace {

// Critically damped spring towards `target` (the usual game-maths smooth damp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: a smoothing time of 0.1 and a step of 1/60 give x
    // 0.333 and e about 0.717.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // No overshoot past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        // Comes to zero, as out was just set to the target, so the spring stops dead. It needs dt
        // above zero, which LateUpdate makes sure of.
        speed = (out - target) / dt;
    }
    return out;
}

// Pulling past an end gives less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Approaches viewSize but never reaches it: 200 too far in a view of 400 gives about 86.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

float& Axis(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

ScrollRect* ScrollRect::AddVertical(GameObject& viewport) {
    viewport.AddComponent<RectMask>();
    GameObject* content = GameObject::Create("Content", &viewport);
    auto* contentRect = content->AddComponent<RectTransform>();
    // Hangs from the top at full width with no height yet, so the caller must size it once its
    // items are known. The viewport field stays unset, and Viewport() falls back to the
    // RectTransform on the same object.
    contentRect->SetAnchors({0, 1}, {1, 1}, {0.5f, 1});
    contentRect->sizeDelta = {0, 0};
    auto* scroll = viewport.AddComponent<ScrollRect>();
    scroll->content = contentRect;
    return scroll;
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Puts both boxes in the viewport's space, where they can be compared directly. Returns false,
// leaving the results unusable, if either rectangle is absent or the view's mapping has no
// inverse.
bool ScrollRect::ComputeBounds(Bounds& view, Bounds& contentBounds) const {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return false;
    const UiFrame vf = v->Frame();
    const UiFrame cf = c->Frame();
    Affine2 toView;
    if (!vf.toScreen.Inverse(toView)) return false;
    const Affine2 m = toView * cf.toScreen;
    const Rect& r = cf.rect;
    // All four corners are needed because a turned content has its extremes at different ones.
    Vector2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}),
                          m.Apply({r.x, r.y + r.height}), m.Apply({r.x + r.width, r.y + r.height})};
    contentBounds.min = contentBounds.max = corners[0];
    for (const Vector2& p : corners) {
        contentBounds.min = {std::min(contentBounds.min.x, p.x),
                             std::min(contentBounds.min.y, p.y)};
        contentBounds.max = {std::max(contentBounds.max.x, p.x),
                             std::max(contentBounds.max.y, p.y)};
    }
    view.min = {vf.rect.x, vf.rect.y};
    view.max = {vf.rect.x + vf.rect.width, vf.rect.y + vf.rect.height};
    // Content smaller than the view is treated as filling it around the content's pivot, so
    // a short list rests at its top.
    for (int axis = 0; axis < 2; ++axis) {
        const float size = Axis(contentBounds.max, axis) - Axis(contentBounds.min, axis);
        const float viewSize = Axis(view.max, axis) - Axis(view.min, axis);
        if (size < viewSize) {
            const float excess = viewSize - size;
            const float pivot = Axis(c->pivot, axis);
            // With a view 400 high, content 100 high and a pivot at the top (1), the bottom is
            // lowered by 300 and the top stays.
            Axis(contentBounds.min, axis) -= excess * pivot;
            Axis(contentBounds.max, axis) += excess * (1 - pivot);
        }
    }
    return true;
}

// Takes a move not yet made and returns what must be added to it so that the content still covers
// the view. With a view from 0 to 400 and content from -600 to 380, the top falls 20 short and the
// offset is 20. Axes that do not scroll give 0, as does Unrestricted movement.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view, b;
    if (!ComputeBounds(view, b)) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        const float lo = Axis(b.min, axis) + Axis(delta, axis);
        const float hi = Axis(b.max, axis) + Axis(delta, axis);
        const float maxOffset = Axis(view.max, axis) - hi;
        const float minOffset = Axis(view.min, axis) - lo;
        if (axis == 0) {
            // The small tolerance keeps rounding errors from counting as a gap, which would stop
            // LateUpdate from ever coming to rest.
            if (minOffset < -0.001f) {
                Axis(offset, axis) = minOffset;
            } else if (maxOffset > 0.001f) {
                Axis(offset, axis) = maxOffset;
            }
        } else {
            if (maxOffset > 0.001f) {
                Axis(offset, axis) = maxOffset;
            } else if (minOffset < -0.001f) {
                Axis(offset, axis) = minOffset;
            }
        }
    }
    return offset;
}

bool ScrollRect::PointerInViewport(const PointerEventData& data, Vector2& local) const {
    RectTransform* v = Viewport();
    if (!v) return false;
    // Pointers count y from the bottom and frames from the top: on a screen 1080 high, 1000
    // becomes 80. ToLocal then gives canvas units, so the content follows the pointer at any
    // canvas scale.
    const Vector2 window{data.position.x, static_cast<float>(Screen::height()) - data.position.y};
    return v->Frame().ToLocal(window, local);
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    // An axis that does not scroll keeps its present value, whatever the caller worked out for it.
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position == now) return;
    c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Ends only the glide; content beyond an Elastic end is still pulled back until a drag begins.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    if (!PointerInViewport(data, pointerStart_)) return;
    contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!dragging_ || !c || !IsActiveAndEnabled()) return;
    Vector2 local;
    if (!PointerInViewport(data, local)) return;
    // Worked out from the start of the drag each time, not added up step by step, so the reduction
    // past an end does not build up and the content comes back in step with the pointer.
    Vector2 position = contentStart_ + (local - pointerStart_);
    // Offset needed at the new position, measured against where the content is now.
    Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    // The position now lies exactly at the limit, which is all that Clamped needs.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds view, b;
        if (ComputeBounds(view, b)) {
            // Lets the content pass the limit again by the reduced amount: the offset points back
            // inside, so subtracting moves outwards. A pull of 200 past the end of a 400 view
            // shows about 86.
            if (offset.x != 0) position.x -= RubberDelta(offset.x, view.max.x - view.min.x);
            if (offset.y != 0) position.y -= RubberDelta(offset.y, view.max.y - view.min.y);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The speed measured during the drag is kept, and LateUpdate glides on with it.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    RectTransform* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    Vector2 delta = data.scrollDelta;
    // Wheel away from the player shows what lies above, so the content moves down.
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        // A list that scrolls one way also takes the other wheel direction when that is the
        // stronger one.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    } else if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
    // Elastic movement may pass the end here and is pulled back in LateUpdate.
    if (movementType == MovementType::Clamped) {
        position += CalculateOffset(position - c->anchoredPosition());
    }
    SetContentPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    // Without this, the first frame after enabling again could measure speed from an old position.
    // It also makes that frame raise onValueChanged.
    hasPrevious_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::UnscaledDeltaTime();
    // Both the spring and the speed measurement below divide by dt.
    if (dt <= 0) return;
    const Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        if (Engine* engine = Engine::Current()) engine->KeepFrameRate();
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                float speed = Axis(velocity_, axis);
                float& p = Axis(position, axis);
                // The offset is the distance still to go, so the target is the nearest position
                // without a gap.
                p = SmoothDamp(p, p + Axis(offset, axis), speed, elasticity, dt);
                // Speeds below one unit a second count as rest; otherwise the decay would go on
                // with invisible steps.
                if (std::fabs(speed) < 1) speed = 0;
                Axis(velocity_, axis) = speed;
            } else if (inertia) {
                float& v = Axis(velocity_, axis);
                // The rate is the share of speed left after one second, so the glide does not
                // depend on the frame rate: at 0.25, half the speed is left after half a second.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(position, axis) += v * dt;
            } else {
                Axis(velocity_, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentPosition(position);
    }
    const Vector2 now = c->anchoredPosition();
    if (dragging_ && inertia && hasPrevious_) {
        const Vector2 moved = (now - previousPosition_) / dt;
        // Blends in a part of the new speed, 1/6 at 60 frames a second and all of it from 0.1 s a
        // frame, so one uneven frame does not decide the glide.
        velocity_ = Vector2::Lerp(velocity_, moved, std::min(1.f, dt * 10));
    }
    if (!hasPrevious_ || now != previousPosition_) {
        hasPrevious_ = true;
        // Stored before the listeners run, so content moved by one of them is noticed in the next
        // frame.
        previousPosition_ = now;
        onValueChanged.Raise({horizontalNormalizedPosition(), verticalNormalizedPosition()});
    }
}

// Stops at the ends at once, even when Elastic. It writes to the content directly, so an axis that
// does not scroll is moved too; onValueChanged follows from LateUpdate.
void ScrollRect::ScrollTo(Vector2 anchoredPosition) {
    RectTransform* c = content.Get();
    if (!c) return;
    velocity_ = {};
    c->SetAnchoredPosition(anchoredPosition +
                           CalculateOffset(anchoredPosition - c->anchoredPosition()));
}

float ScrollRect::NormalizedPosition(int axis) const {
    Bounds view, b;
    if (!ComputeBounds(view, b)) return 0;
    // The length that does not fit in the view. Content from -600 to 400 in a view from 0 to 400
    // hides 600 and gives (0 + 600) / 600 = 1, its top end. Past an end the result leaves 0..1,
    // and with nothing hidden it is 0.
    const float hidden =
        (Axis(b.max, axis) - Axis(b.min, axis)) - (Axis(view.max, axis) - Axis(view.min, axis));
    if (hidden <= 0) return 0;
    return (Axis(view.min, axis) - Axis(b.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float t) {
    RectTransform* c = content.Get();
    Bounds view, b;
    if (!c || !ComputeBounds(view, b)) return;
    const float hidden =
        (Axis(b.max, axis) - Axis(b.min, axis)) - (Axis(view.max, axis) - Axis(view.min, axis));
    if (hidden <= 0) return;
    const float now = (Axis(view.min, axis) - Axis(b.min, axis)) / hidden;
    Vector2 position = c->anchoredPosition();
    // Raising t moves the content down or left, hence the minus: going from 1 to 0.5 with 600
    // hidden moves it up 300.
    Axis(position, axis) -= (Mathf::Clamp01(t) - now) * hidden;
    velocity_ = {};
    c->SetAnchoredPosition(position);
}

// 1 when the content's top is at the view's top, 0 when the bottoms meet.
float ScrollRect::verticalNormalizedPosition() const {
    return NormalizedPosition(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float t) {
    SetNormalizedPosition(1, t);
}
// 0 at the left end, 1 at the right.
float ScrollRect::horizontalNormalizedPosition() const {
    return NormalizedPosition(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float t) {
    SetNormalizedPosition(0, t);
}
