#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

void TextMesh::DrawWorld(const WorldView& view) {
    if (text.empty() || color.a <= 0) return;
    const Transform& t = transform();
    TextStyle style;
    style.size = characterSize * std::fabs(t.LossyScale().y) * view.PixelsPerUnit();
    if (style.size < 1) return;  // too small to read
    style.bold = bold;
    style.color = color;
    style.align = anchor;
    style.outline = outline;
    style.outlineWidth = outline.a > 0 ? std::max(1.f, std::round(outlineWidth * style.size)) : 0;
    const Vector2 size = view.graphics.MeasureText(text, style);
    const Vector2 at = view.ToWindow(t.Position());
    const Vector2 offset = AlignWithin(anchor, {0, 0}, size);
    const Rect box{at.x + offset.x, at.y + offset.y, size.x, size.y};
    if (!view.MayShow({box.x + size.x / 2, box.y + size.y / 2}, size.x + size.y)) return;
    view.graphics.DrawText(text, box, style);
}
