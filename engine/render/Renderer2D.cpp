/*
 * Gives world renderers what they share: a list of the living ones and a WorldView that turns
 * world positions into window pixels and applies the light. The view reads the camera's scale and
 * rotation, the window size and the light once, when it is built.
 */
#include "engine/render/Renderer2D.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"

namespace {
std::vector<Renderer2D*>& Registry() {
    static std::vector<Renderer2D*> all;
    return all;
}
uint64_t nextOrder = 0;
}  // namespace

WorldView::WorldView(Graphics& g, const Camera& camera, Color light)
    : graphics(g),
      camera_(camera),
      ppu_(camera.PixelsPerUnit()),
      cameraRotation_(camera.transform().Rotation()),
      width_(static_cast<float>(g.Width())),
      height_(static_cast<float>(g.Height())),
      light_(light) {}

Vector2 WorldView::ToWindow(Vector3 world) const {
    Vector3 s = camera_.WorldToScreenPoint(world);
    // Screen points count y upwards from the bottom, while Graphics counts downwards from the top.
    return {s.x, height_ - s.y};
}

bool WorldView::MayShow(Vector2 c, float r) const {
    return c.x + r >= 0 && c.y + r >= 0 && c.x - r <= width_ && c.y - r <= height_;
}

void WorldView::DrawLit(const Texture& texture, const Rect& dest, float rotation, Color tint,
                        const DrawOptions& options) const {
    // Multiplying can only darken; the part of the light above 1 is added in a second pass.
    Color base(tint.r * std::min(light_.r, 1.f), tint.g * std::min(light_.g, 1.f),
               tint.b * std::min(light_.b, 1.f), tint.a);
    graphics.DrawTextureEx(texture, nullptr, dest, rotation, base, options);
    // Light 1.5 draws the tint at full strength, then adds half of it. The added part is capped at
    // 1, so light beyond 2 brightens no further.
    if (light_.r > 1 || light_.g > 1 || light_.b > 1) {
        Color extra(tint.r * std::clamp(light_.r - 1, 0.f, 1.f),
                    tint.g * std::clamp(light_.g - 1, 0.f, 1.f),
                    tint.b * std::clamp(light_.b - 1, 0.f, 1.f), tint.a);
        DrawOptions add = options;
        add.additive = true;
        graphics.DrawTextureEx(texture, nullptr, dest, rotation, extra, add);
    }
}

// Numbers start at 1 and grow with each renderer built, so a later one has the higher
// creationOrder_.
Renderer2D::Renderer2D() : creationOrder_(++nextOrder) {
    Registry().push_back(this);
}

Renderer2D::~Renderer2D() {
    std::erase(Registry(), this);
}

const std::vector<Renderer2D*>& Renderer2D::All() {
    return Registry();
}
