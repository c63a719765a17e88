#pragma once
// Removes its object a set time after the object became active, so that effect instances
// (bursts, popups) clean themselves up without anyone holding on to them.

#include "engine/core/Component.h"

class SelfDestruct : public Component {
public:
    // Delay in seconds of game time.
    float seconds = 1;

    SelfDestruct() = default;
    explicit SelfDestruct(float delay) : seconds(delay) {}

    void OnEnable() override;
};
