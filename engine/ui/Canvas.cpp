/*
 * Keeps a registry of canvases through OnEnable and OnDisable, and derives the layout from the
 * window: ScaleFactor first, then Size and RootFrame from it. Nothing is cached, so a resized
 * window counts at the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

Canvas::~Canvas() {
    // Erasing a canvas that OnDisable already took out does nothing.
    std::erase(Registry(), this);
}

float Canvas::ScaleFactor() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms weighs doubling and halving equally: a 2160 x 1920 window on a 1080 x
    // 1920 reference at match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

Vector2 Canvas::Size() const {
    const float s = ScaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

UiFrame Canvas::RootFrame() const {
    return UiFrame::CanvasRoot(Size(), ScaleFactor(), static_cast<float>(Screen::width()),
                               static_cast<float>(Screen::height()));
}

bool Canvas::IsRootCanvas() const {
    return RootCanvasOf(transform()) == this;
}

Canvas* Canvas::RootCanvasOf(const Transform& t) {
    // Overwritten at each canvas on the way up, so the outermost wins.
    Canvas* found = nullptr;
    for (const Transform* p = &t; p; p = p->Parent()) {
        if (Canvas* c = p->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}
