/*
 * Turns pointer events and the interactable switch into a tint on the target graphic. The handlers
 * record whether the pointer is held and inside, then call UpdateLook, which picks one tint from
 * those flags. Disabling clears both flags and sets plain white directly.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // Drops the hold, so a control made interactable again under a held finger does not show as
    // pressed.
    if (!value) pressed_ = false;
    UpdateLook();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    inside_ = true;
    UpdateLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateLook();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    UpdateLook();
}

void Selectable::OnPointerExit(PointerEventData&) {
    // pressed_ stays set, so sliding back onto the control while still holding shows it pressed
    // again.
    inside_ = false;
    UpdateLook();
}

void Selectable::OnEnable() {
    UpdateLook();
}

void Selectable::OnDisable() {
    pressed_ = false;
    inside_ = false;
    if (Graphic* g = Target()) g->SetStateTint(Color::White());
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::UpdateLook() {
    Graphic* g = Target();
    if (!g) return;
    if (transition == Transition::None) {
        g->SetStateTint(Color::White());
    } else if (!interactable_) {
        g->SetStateTint(disabledColor);
    } else if (pressed_ && inside_) {
        g->SetStateTint(pressedColor);
    } else {
        g->SetStateTint(normalColor);
    }
}
