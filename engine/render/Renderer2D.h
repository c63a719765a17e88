#pragma once
// Base of everything the world renderer draws (sprites, text meshes, particle bursts): a
// sorting order and a place in creation order. Higher sorting orders are drawn later, on top;
// equal orders keep the order the components were made in.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Camera;
class Graphics;
class Texture;
struct DrawOptions;

// How one frame looks at the world: the camera's mapping to window pixels and the light.
class WorldView {
public:
    WorldView(Graphics& graphics, const Camera& camera, Color light);

    Graphics& graphics;
    // Window pixels (origin top left) of a world point.
    Vector2 ToWindow(Vector3 world) const;
    // Window pixels per world unit.
    float PixelsPerUnit() const { return ppu_; }
    // Clockwise screen degrees of a counter-clockwise world rotation.
    float ToWindowRotation(float worldDegrees) const { return cameraRotation_ - worldDegrees; }
    // True when a box of that half-diagonal around a window point can be on screen.
    bool MayShow(Vector2 centre, float radius) const;
    // The light's colour times its intensity, per channel (white when the scene has no light).
    Color Light() const { return light_; }
    // Draws a texture lit by the light: tint times light, brighter than the picture itself where
    // the light's intensity goes above 1.
    void DrawLit(const Texture& texture, const Rect& dest, float rotation, Color tint,
                 const DrawOptions& options) const;

private:
    const Camera& camera_;
    float ppu_;
    float cameraRotation_;
    float width_, height_;
    Color light_;
};

class Renderer2D : public Component {
public:
    Renderer2D();
    ~Renderer2D() override;

    // Drawn later (on top) when higher.
    int sortingOrder = 0;

    uint64_t CreationOrder() const { return creationOrder_; }
    // Draws this component's part of the world.
    virtual void DrawWorld(const WorldView& view) = 0;

    // Every renderer that exists, in creation order.
    static const std::vector<Renderer2D*>& All();

private:
    uint64_t creationOrder_;
};
