#pragma once
// The goal counter of the heads-up display: "rescued/total" on the label of this object.

#include "engine/core/Component.h"

class TargetChange : public Component {
public:
    void TargetChangeCallback() { ShowTargetCount(); }
    void ShowTargetCount();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
