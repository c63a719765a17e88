#pragma once
// What the event system tells interface components about a pointer (the mouse or one finger),
// and the handler interfaces they implement to hear it. A handler is found on the element hit
// or on the nearest of its parents that implements it, so a label on a button passes its press
// to the button.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;

struct PointerEventData {
    // -1 for the mouse's primary button, the finger id for a touch.
    int pointerId = -1;
    // Screen pixels, origin bottom left (like every screen point of the engine).
    Vector2 position;
    // Movement since the previous frame.
    Vector2 delta;
    Vector2 pressPosition;
    // Wheel movement this frame (y positive away from the player).
    Vector2 scrollDelta;
    bool dragging = false;
    // A drag starts only after the pointer moved the system's threshold; a control may turn
    // that off at the press (sliders follow from the first pixel).
    bool useDragThreshold = true;
    // Still a click: pressed here and not turned into a drag.
    bool eligibleForClick = false;

    // The element under the pointer, the one that took the press, the one being dragged.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// A press and a release on the same element, without a drag between them.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// Told at the press that a drag may follow (a scroll area stops gliding here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};
