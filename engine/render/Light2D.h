#pragma once
// A light over the play field. Its colour times its intensity tints every sprite and particle
// the world renderer draws (an intensity above 1 brightens them past their own colours). With
// several lights on, their contributions add up; with none, sprites show their own colours.
// Text meshes and the interface are not lit, so they stay readable during light shows.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Light2D : public Component {
public:
    Light2D();
    ~Light2D() override;

    Color color = Color::White();
    float intensity = 1;

    // Sum of colour x intensity over the active, enabled lights; white when there is none.
    static Color Combined();

private:
    static std::vector<Light2D*>& Registry();
};
