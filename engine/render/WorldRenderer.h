#pragma once
// Draws the world each frame through the main camera: every enabled sprite, text mesh and
// particle burst of an active object, by sorting order and then creation order, lit by the
// scene's 2D lights. Nothing is drawn while there is no main camera.

#include <vector>

#include "engine/core/EngineModule.h"

class Renderer2D;

class WorldRenderer : public EngineModule {
public:
    void Render() override;

    // Renderers drawn in the last frame, in drawing order (for tests and the debug overlay).
    int DrawnLastFrame() const { return drawn_; }

private:
    std::vector<Renderer2D*> order_;
    int drawn_ = 0;
};
