#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/render/Graphics.h"

bool Graphic::HitsLocalPoint(const UiFrame&, Vector2) const {
    return true;
}

void DrawInFrame(Graphics& graphics, const UiFrame& frame, const Rect& local,
                 const Texture* texture, const Rect* source, Color color) {
    if (color.a <= 0 || local.width <= 0 || local.height <= 0) return;
    const Affine2& m = frame.toScreen;
    const Vector2 centre = m.Apply({local.x + local.width / 2, local.y + local.height / 2});
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const float w = local.width * sx, h = local.height * sy;
    if (w <= 0 || h <= 0) return;
    // The window flips y, so an unmirrored frame has a negative determinant; a positive one is
    // mirrored, which is drawn by turning the x axis round.
    const bool mirrored = m.Determinant() > 0;
    const float ax = mirrored ? -m.a : m.a, bx = mirrored ? -m.b : m.b;
    float rotation = std::atan2(bx, ax) * Mathf::Rad2Deg;
    if (std::fabs(rotation) < 1e-3f) rotation = 0;
    const Rect dest{centre.x - w / 2, centre.y - h / 2, w, h};
    if (texture) {
        if (mirrored) {
            DrawOptions options;
            options.flipX = true;
            graphics.DrawTextureEx(*texture, source, dest, rotation, color, options);
        } else {
            graphics.DrawTexture(*texture, source, dest, rotation, color);
        }
    } else {
        graphics.FillRect(dest, color);  // plain panels are not turned
    }
}
