#pragma once
// Makes its toggles exclusive: at most one is on.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Toggle;

class ToggleGroup : public Component {
public:
    // Whether the toggle that is on may be clicked off, leaving none on.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every toggle off (telling their listeners), whatever allowSwitchOff says.
    void SetAllTogglesOff();
    const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // `toggle` was turned on: the others go off.
    void NotifyToggleOn(Toggle* toggle);
    std::vector<Ref<Toggle>> toggles_;
};
