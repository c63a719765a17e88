#pragma once
// The backend of tests, tools and benchmarks: no window and no sound. It provides the headless
// graphics, whose draw records are those of the last frame drawn.

#include "engine/core/EngineModule.h"
#include "engine/render/HeadlessGraphics.h"

class HeadlessBackend : public EngineModule {
public:
    HeadlessGraphics& GetGraphics() { return graphics_; }

    // Starts the frame's records; runs before the world renderer draws.
    void Render() override { graphics_.BeginFrame(); }

private:
    HeadlessGraphics graphics_;
};
