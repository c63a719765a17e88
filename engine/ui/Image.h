#pragma once
// A picture on the interface: a texture (or a plain coloured panel without one) drawn into the
// element's rectangle, tinted by `color`. Sliced pictures keep their borders unstretched (panels,
// buttons); filled ones show only `fillAmount` of themselves (bars, timers).

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

class Texture;

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Where a filled picture starts: left or bottom (0), right or top (1).
    enum class FillOrigin { Start, End };

    std::shared_ptr<Texture> sprite;
    // The part of the texture to show, in texture pixels (all of it when empty).
    Rect spriteRect{};
    Type type = Type::Simple;
    // Sliced: border widths in texture pixels (left, bottom, right, top), drawn at one canvas
    // unit a pixel.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    // Keep the picture's proportions inside the rectangle (Simple only).
    bool preserveAspect = false;

    // Shows the picture at an asset path ("Sprites/UI/Heart"), or none for an empty path; a
    // missing picture leaves the image a plain panel (the asset store says which).
    void SetSprite(const std::string& path);

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // The picture's own size in texture pixels (0 without a picture).
    Vector2 NativeSize() const;
    // Makes the element as large as the picture.
    void SetNativeSize();

    void Draw(Graphics& graphics, const UiFrame& frame) override;

private:
    float fillAmount_ = 1;
};
