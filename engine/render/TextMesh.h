#pragma once
// Text placed in the world (the balls-left counter, score popups): it moves and scales with its
// object and sorts with the sprites. It is not lit.

#include <string>

#include "engine/render/Graphics.h"
#include "engine/render/Renderer2D.h"

class TextMesh : public Renderer2D {
public:
    std::string text;
    // Height of a line in world units, before the object's scale.
    float characterSize = 1;
    Color color = Color::White();
    // Which point of the text sits at the object's position.
    TextAlign anchor = TextAlign::MiddleCenter;
    bool bold = false;
    Color outline = Color(0, 0, 0, 0);
    // Outline width as a share of the line height.
    float outlineWidth = 0.06f;

    void DrawWorld(const WorldView& view) override;

private:
    // Rendered sizes a changing size steps through per doubling.
    static constexpr float SizeSteps = 3;
    float drawnSize_ = 0;  // the line height drawn last frame, in pixels (0 before the first)
};
