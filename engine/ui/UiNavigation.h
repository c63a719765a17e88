#pragma once
// Playing the interface without a pointer: one control at a time is chosen (with a frame drawn
// round it), the arrow keys or a pad move the choice to the nearest control in that direction,
// and pressing it clicks it as a tap would. Only controls a tap could reach count: on screen,
// usable, and the topmost element at their middle (a dialog's mask hides what lies under it,
// the input locker hides everything while input is locked). Which keys do what is the game's to
// say; this only carries it out.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;
class Graphics;
class Selectable;

class UiNavigation {
public:
    // The navigation of the running engine, or nullptr when there is none.
    static UiNavigation* current();

    // The controls a tap could reach now, in drawing order.
    std::vector<Selectable*> Reachable() const;
    // The reachable control marked as the default (Selectable::isDefault), topmost first;
    // nullptr when none is.
    Selectable* DefaultControl() const;
    // The reachable control marked as the one that goes back (Selectable::isCancel).
    Selectable* CancelControl() const;

    // The chosen control while it is still reachable, else nullptr.
    Selectable* Chosen() const;
    void Choose(Selectable* control);
    // Moves the choice to the nearest reachable control in `direction` (window pixels: x
    // right, y down). Without a choice it takes the default control, or the first one.
    void Move(Vector2 direction);
    // Clicks the chosen control, else the default one; with neither it chooses the first control
    // and returns false.
    bool Submit();
    // Clicks the cancel control; false when there is none.
    bool Cancel();
    // Clicks a control as a tap on it would; false when it is not reachable.
    static bool Press(Selectable& control);

    // Forgets the choice (the pointer was used, so no frame is drawn).
    void Clear();
    // Draws the frame round the chosen control.
    void Draw(Graphics& graphics) const;

private:
    Ref<GameObject> chosen_;
};
