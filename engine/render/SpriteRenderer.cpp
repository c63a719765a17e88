/*
 * Holds one picture, set by path or as a texture, and draws it centred on the object; a path is
 * loaded only in Sprite(), which DrawWorld calls before size() so that the picture's own size is
 * known.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"

void SpriteRenderer::SetSprite(std::string path) {
    // Setting the same path again after a failed load falls through and allows one more try.
    if (path == path_ && (texture_ || !loadTried_)) return;
    path_ = std::move(path);
    texture_.reset();
    loadTried_ = false;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    path_ = texture_ ? texture_->Path() : std::string();
    loadTried_ = true;
}

const std::shared_ptr<Texture>& SpriteRenderer::Sprite() {
    // A missing picture is reported once by the asset store, not every frame.
    if (!texture_ && !loadTried_ && !path_.empty()) {
        loadTried_ = true;
        texture_ = AssetStore::Instance().Load<Texture>(path_);
    }
    return texture_;
}

Vector2 SpriteRenderer::size() const {
    // One non-zero component is enough to override the picture's size, so (2, 0) comes back as it
    // is and DrawWorld draws nothing.
    if (size_.x != 0 || size_.y != 0 || !texture_) return size_;
    return {static_cast<float>(texture_->Width()) / PixelsPerUnit,
            static_cast<float>(texture_->Height()) / PixelsPerUnit};
}

void SpriteRenderer::DrawWorld(const WorldView& view) {
    const std::shared_ptr<Texture>& texture = Sprite();
    if (!texture || color.a <= 0) return;
    const Transform& t = transform();
    const Vector3 scale = t.LossyScale();
    const Vector2 world = size();
    const float w = world.x * std::fabs(scale.x) * view.PixelsPerUnit();
    const float h = world.y * std::fabs(scale.y) * view.PixelsPerUnit();
    if (w <= 0 || h <= 0) return;
    const Vector2 centre = view.ToWindow(t.Position());
    // Half of w + h is never less than half the diagonal (60 by 80 gives 70 against 50), so this
    // reach covers the picture at any rotation.
    if (!view.MayShow(centre, 0.5f * (w + h))) return;
    DrawOptions options;
    // A negative scale mirrors the picture like a flip does.
    options.flipX = flipX != (scale.x < 0);
    options.flipY = flipY != (scale.y < 0);
    const Rect dest{centre.x - w / 2, centre.y - h / 2, w, h};
    view.DrawLit(*texture, dest, view.ToWindowRotation(t.Rotation()), color, options);
}
