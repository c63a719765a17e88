/*
 * Builds a label's style and draws it into the screen box of its frame. Draw takes the pixels per
 * canvas unit from the frame and hands them to StyleFor, which scales the font and outline and,
 * with best fit on, searches for a smaller size and keeps the last result. PreferredSize measures
 * at the unscaled font size instead.
 */
#include "engine/ui/Text.h"

#include <cmath>

TextStyle Text::StyleFor(Graphics& graphics, float scale, float boxWidth, float boxHeight) {
    TextStyle style;
    style.size = fontSize * scale;
    style.bold = bold;
    style.align = alignment;
    style.color = DrawColor();
    style.outline = outlineColor;
    style.outlineWidth = outlineWidth * scale;
    style.wrap = wrap;
    if (!bestFit || text.empty()) return style;

    const float base = style.size;
    if (fitText_ == text && fitBoxW_ == boxWidth && fitBoxH_ == boxHeight && fitBase_ == base) {
        style.size = fitSize_;
        return style;
    }
    auto fits = [&](float size) {
        TextStyle s = style;
        s.size = size;
        Vector2 m = graphics.MeasureText(text, s, boxWidth);
        return m.y <= boxHeight + 0.5f && (wrap || m.x <= boxWidth + 0.5f);
    };
    // The lower bound never exceeds the base size, so best fit cannot enlarge the text.
    float lo = std::min(minFontSize * scale, base), hi = base;
    if (!fits(hi)) {
        // The largest size that fits, to within half a pixel.
        while (hi - lo > 0.5f) {
            // Between 10 and 40 this tries 25, then 32.5 if that fits. When no tried size fits, lo
            // stays at the minimum and the text is drawn at that size.
            float mid = (lo + hi) / 2;
            (fits(mid) ? lo : hi) = mid;
        }
        style.size = lo;
    }
    fitText_ = text;
    fitBoxW_ = boxWidth;
    fitBoxH_ = boxHeight;
    fitBase_ = base;
    fitSize_ = style.size;
    return style;
}

Vector2 Text::PreferredSize() const {
    Graphics* g = Graphics::Installed();
    if (!g || text.empty()) return {};
    TextStyle style;
    style.size = fontSize;
    style.bold = bold;
    return g->MeasureText(text, style, 0);
}

void Text::Draw(Graphics& graphics, const UiFrame& frame) {
    if (text.empty() || DrawColor().a <= 0) return;
    const Rect box = frame.ScreenBounds();
    // The length of the map's y column, which rotation leaves unchanged.
    const float scale = std::hypot(frame.toScreen.c, frame.toScreen.d);
    if (box.width <= 0 || box.height <= 0 || scale <= 0) return;
    graphics.DrawText(text, box, StyleFor(graphics, scale, box.width, box.height));
}
