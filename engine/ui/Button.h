#pragma once
// A control that raises `onClick` when the player presses and releases it without sliding off
// or dragging. Listeners hold their Connection for as long as they listen.

#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"

class Button : public Selectable, public IPointerClickHandler {
public:
    Signal<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};
