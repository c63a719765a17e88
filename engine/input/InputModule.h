#pragma once
// Input in the frame loop. InputModule samples the queued events into the frame's state before
// anything else reads it. PointerPressModule runs after the interface has routed the pointer:
// a press (primary mouse button down, or a first touch beginning) that is not over the
// interface is turned into a world point through the main camera, and the topmost collider
// there gets OnMouseDown on every active component of its object.

#include "engine/core/EngineModule.h"

class InputModule : public EngineModule {
public:
    InputModule();
    ~InputModule() override;
    void SampleInput() override;
};

class PointerPressModule : public EngineModule {
public:
    void SampleInput() override;
};
