#include "engine/render/Light2D.h"

#include <algorithm>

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
        const float k = std::max(l->intensity, 0.f);
        sum.r += l->color.r * k;
        sum.g += l->color.g * k;
        sum.b += l->color.b * k;
        any = true;
    }
    return any ? sum : Color::White();
}
