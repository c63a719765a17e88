#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

void TextMesh::DrawWorld(const WorldView& view) {
    if (text.empty() || color.a <= 0) return;
    const Transform& t = transform();
    TextStyle style;
    const float size = characterSize * std::fabs(t.LossyScale().y) * view.PixelsPerUnit();
    if (size < 1) return;  // too small to read
    // While the size changes (a word popping in), the text is rendered at the nearest of a few
    // sizes and drawn scaled to its own: rendering and outlining it anew every frame costs more
    // than the rest of the frame.
    const bool changing = drawnSize_ > 0 && size != drawnSize_;
    drawnSize_ = size;
    style.size = changing ? std::exp2(std::round(std::log2(size) * SizeSteps) / SizeSteps) : size;
    style.scale = size / style.size;
    style.bold = bold;
    style.color = color;
    style.align = anchor;
    style.outline = outline;
    style.outlineWidth = outline.a > 0 ? std::max(1.f, std::round(outlineWidth * style.size)) : 0;
    const Vector2 block = view.graphics.MeasureText(text, style) * style.scale;
    const Vector2 at = view.ToWindow(t.Position());
    const Vector2 offset = AlignWithin(anchor, {0, 0}, block);
    const Rect box{at.x + offset.x, at.y + offset.y, block.x, block.y};
    if (!view.MayShow({box.x + block.x / 2, box.y + block.y / 2}, block.x + block.y)) return;
    view.graphics.DrawText(text, box, style);
}
