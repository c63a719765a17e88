#pragma once
// An on/off control (a tab, a switch). A click flips it; in a group, turning one on turns the
// others off, and unless the group allows it the one that is on cannot be clicked off.
// `onValueChanged` is raised with the new state whenever the state changes, by a click or by
// SetIsOn.

#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;

    // Shown while the toggle is on (a check mark, a lit tab).
    Ref<Graphic> graphic;
    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    // Changes the state without telling the listeners.
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowState();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};
