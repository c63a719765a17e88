#pragma once
// Draws a picture at its object's position, turned and scaled with the object, tinted and lit.
// The picture is 100 pixels to a world unit unless a drawn size is set.

#include <memory>
#include <string>

#include "engine/animation/ColorAnimatable.h"
#include "engine/render/Renderer2D.h"

class Texture;

class SpriteRenderer : public Renderer2D, public ColorAnimatable {
public:
    // Pixels of a picture per world unit when no drawn size is set.
    static constexpr float PixelsPerUnit = 100;

    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    // Shows the picture at an asset path ("Ball/Red"); loaded on first draw. An empty path shows
    // nothing.
    void SetSprite(std::string path);
    void SetSprite(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& Sprite();
    const std::string& SpritePath() const { return path_; }

    // Size in world units before the object's scale; (0, 0) means the picture's own size.
    Vector2 size() const;
    void SetSize(Vector2 worldSize) { size_ = worldSize; }

    void DrawWorld(const WorldView& view) override;

    // Clips animate the tint.
    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(Color c) override { color = c; }

private:
    std::string path_;
    std::shared_ptr<Texture> texture_;
    bool loadTried_ = false;
    Vector2 size_;
};
