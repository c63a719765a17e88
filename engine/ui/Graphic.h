#pragma once
// Something an interface element draws: a picture or a label. A graphic is also what the
// pointer hits; `raycastTarget` off lets touches pass through it.

#include "engine/animation/ColorAnimatable.h"
#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiFrame.h"

class Graphics;

class Graphic : public UiBehaviour, public ColorAnimatable {
public:
    Role UiRole() const override { return Role::Graphic; }

    Color color = Color::White();
    bool raycastTarget = true;

    // The look a button gives its graphic (pressed, disabled); multiplied into `color`.
    void SetStateTint(Color tint) { stateTint_ = tint; }
    Color StateTint() const { return stateTint_; }
    Color DrawColor() const { return color * stateTint_; }

    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(Color c) override { color = c; }

    // Draws into the element's frame; called by the interface pass.
    virtual void Draw(Graphics& graphics, const UiFrame& frame) = 0;
    // Whether a point of the element's own space, inside its rectangle, hits the graphic. The
    // answer may depend on the frame and the point only: a still pointer keeps its hits.
    virtual bool HitsLocalPoint(const UiFrame& frame, Vector2 local) const;

private:
    Color stateTint_ = Color::White();
};

// Draws `source` of a texture (or a plain rectangle without one) into `local`, a rectangle in
// the frame's own space, following the frame's turn and scale.
void DrawInFrame(Graphics& graphics, const UiFrame& frame, const Rect& local,
                 const class Texture* texture, const Rect* source, Color color);
