/*
 * Lights enter one shared list when built and leave it when destroyed, and Combined adds up those
 * that are switched on. FadeTo stores both ends of a fade, and Update then moves the public fields
 * between them; a positive fadeSeconds_ marks a running fade.
 */
#include "engine/render/Light2D.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

std::vector<Light2D*>& Light2D::Registry() {
    static std::vector<Light2D*> lights;
    return lights;
}

Light2D::Light2D() {
    Registry().push_back(this);
}

Light2D::~Light2D() {
    std::erase(Registry(), this);
}

Color Light2D::Combined() {
    Color sum(0, 0, 0, 1);
    bool any = false;
    for (Light2D* l : Registry()) {
        if (!l->IsActiveAndEnabled()) continue;
        // A negative intensity counts as 0, so a light cannot darken the others. Two white lights
        // at 0.75 sum to 1.5.
        const float k = std::max(l->intensity, 0.f);
        sum.r += l->color.r * k;
        sum.g += l->color.g * k;
        sum.b += l->color.b * k;
        any = true;
    }
    return any ? sum : Color::White();
}

void Light2D::FadeTo(Color target, float targetIntensity, float seconds) {
    if (seconds <= 0) {
        color = target;
        intensity = targetIntensity;
        fadeSeconds_ = 0;
        return;
    }
    fromColor_ = color;
    fromIntensity_ = intensity;
    toColor_ = target;
    toIntensity_ = targetIntensity;
    fadeSeconds_ = seconds;
    fadeElapsed_ = 0;
}

void Light2D::Update() {
    if (fadeSeconds_ <= 0) return;
    if (Engine* engine = Engine::Current()) engine->KeepFrameRate();
    fadeElapsed_ += Time::DeltaTime();
    const float t = std::clamp(fadeElapsed_ / fadeSeconds_, 0.f, 1.f);
    // Smoothstep: slow at both ends, so t = 0.25 gives about 0.16 and t = 0.5 gives 0.5.
    const float eased = t * t * (3 - 2 * t);
    color = Color::Lerp(fromColor_, toColor_, eased);
    intensity = fromIntensity_ + (toIntensity_ - fromIntensity_) * eased;
    if (t >= 1) fadeSeconds_ = 0;
}
