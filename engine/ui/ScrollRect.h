#pragma once
// A scroll area: the content (a large rectangle) moves inside the viewport when the player
// drags it or turns the wheel, glides on after a flick and slowing down, and springs back when
// pulled past its ends (or stops hard at them when clamped). Give the viewport a RectMask so
// what lies outside it is cut away.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"

class RectTransform;

class ScrollRect : public UiBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // The visible window; this object's own rectangle when not set.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the spring takes to pull the content back inside (about).
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the glide speed kept after one second.
    float decelerationRate = 0.135f;
    // Canvas units a wheel notch moves.
    float scrollSensitivity = 60;
    // Raised with the normalised position whenever the content moved.
    Signal<Vector2> onValueChanged;

    // Makes `viewport` a vertical scroll area: what lies outside it is cut away, and a child
    // "Content" spans its width from the top, for lists to lay their items into.
    static ScrollRect* AddVertical(GameObject& viewport);

    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    // 0 with the content's bottom (left) end in view, 1 with its top (right) end; 0 when the
    // content fits.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);

    // Puts the content at `anchoredPosition` brought inside its range (unless unrestricted) and
    // stops any glide, so it rests there instead of springing back from past an end.
    void ScrollTo(Vector2 anchoredPosition);

    // The viewport in use (set, or this object's).
    RectTransform* Viewport() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
    };
    // The content's and the viewport's rectangles in the viewport's own space.
    bool ComputeBounds(Bounds& view, Bounds& contentBounds) const;
    // How far the content must move (after moving by `delta`) to fill the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    bool PointerInViewport(const PointerEventData& data, Vector2& local) const;
    void SetContentPosition(Vector2 position);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float t);

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    bool hasPrevious_ = false;
};
