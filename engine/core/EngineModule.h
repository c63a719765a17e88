#pragma once
// A subsystem that takes part in the frame loop (physics, input, rendering, audio). Modules are
// added to the engine once and called in the order they were added, at these points:
//
//   BeforePhysicsStep / PhysicsStep / AfterPhysicsStep   each fixed step (notices go in After)
//   SampleInput                                          once a frame, before the updates
//   Render                                               after destruction, before OnGUI
//   AfterGui                                             after the immediate-mode pass
//   OnObjectDestroyed                                    for each object as it goes away
//   OnApplicationPause                                   the program went to the background
//                                                        (true) or came back (false)

class GameObject;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeforePhysicsStep(float /*dt*/) {}
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void AfterPhysicsStep() {}
    virtual void SampleInput() {}
    virtual void Render() {}
    virtual void AfterGui() {}
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
};
