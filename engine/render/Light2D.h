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

    // Moves colour and intensity to these over `seconds` of game time, easing in and out (at
    // once for 0 or less). A later call takes over from wherever the light stands; so writing
    // the fields directly during a fade is undone by it: fade with 0 seconds instead.
    void FadeTo(Color target, float targetIntensity, float seconds);
    bool IsFading() const { return fadeSeconds_ > 0; }

    void Update() override;

    // Sum of colour x intensity over the active, enabled lights; white when there is none.
    static Color Combined();

private:
    static std::vector<Light2D*>& Registry();

    Color fromColor_, toColor_;
    float fromIntensity_ = 1, toIntensity_ = 1;
    float fadeSeconds_ = 0;  // 0 when no fade runs
    float fadeElapsed_ = 0;
};
