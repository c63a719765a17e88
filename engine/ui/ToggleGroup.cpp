/*
 * Keeps references to its member toggles, which add and remove themselves. When one reports going
 * on, the others that are on are sent SetIsOn(false); going off sends no report back to the group,
 * so the calls do not circle.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_) {
        if (t && t->isOn()) out.push_back(t.Get());
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    for (Toggle* t : ActiveToggles())
        t->SetIsOn(false);
}

void ToggleGroup::Register(Toggle* toggle) {
    // Clears out references whose toggle is gone, then the search below keeps a toggle from being
    // listed twice.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Copy: a listener of a toggle going off may change the group.
    std::vector<Ref<Toggle>> others = toggles_;
    for (Ref<Toggle>& t : others) {
        if (t && t.Get() != toggle && t->isOn()) t->SetIsOn(false);
    }
}
