#pragma once
// A label: text of any of the game's languages drawn into the element's rectangle, aligned
// and wrapped at its width. With `bestFit` a text too long for its box (a long translation)
// shrinks down to `minFontSize` instead of spilling out.

#include <string>

#include "engine/render/Graphics.h"
#include "engine/ui/Graphic.h"

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 40;  // canvas units per line
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    bool bold = false;
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;
    bool bestFit = false;
    float minFontSize = 10;

    void SetText(std::string value) { text = std::move(value); }
    // The style the label is drawn with at `scale` pixels a canvas unit, for a box `boxWidth`
    // x `boxHeight` pixels (the size shrinks there when best fit is on).
    TextStyle StyleFor(Graphics& graphics, float scale, float boxWidth, float boxHeight);
    // Width and height of the text in canvas units, unwrapped, at `fontSize`.
    Vector2 PreferredSize() const;

    void Draw(Graphics& graphics, const UiFrame& frame) override;

private:
    // The last best fit, so a label that does not change is measured once.
    std::string fitText_;
    float fitBoxW_ = -1, fitBoxH_ = -1, fitBase_ = -1, fitSize_ = 0;
};
