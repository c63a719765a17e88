#pragma once
// Base of the controls (buttons, toggles, sliders): whether the player can use it, and the look
// its graphic takes when pressed or unusable. A control that cannot be used still catches the
// pointer, so a touch on a greyed-out button does not reach the game below.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiBehaviour.h"

class Selectable : public UiBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition {
        None,       // the graphic keeps its look (a score bar that only shows a value)
        ColorTint,  // the graphic is tinted by the colours below
    };

    Transition transition = Transition::ColorTint;
    // The graphic that shows the state; the first graphic on the object when not set.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
    // What Enter (or a pad's A) presses where nothing else has been chosen: a dialog's main
    // button. The topmost reachable one wins (UiNavigation).
    bool isDefault = false;
    // What Escape (or a pad's B) presses: a dialog's close button, a page's way out.
    bool isCancel = false;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Usable now: interactable, enabled and on an active object.
    bool IsInteractable() const;
    // Held down with the pointer still on it.
    bool IsPressed() const { return pressed_ && inside_; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void UpdateLook();

private:
    Graphic* Target() const;
    bool interactable_ = true;
    bool pressed_ = false;
    bool inside_ = false;
};
