#include "engine/backend/EngineModules.h"

#include "engine/audio/AudioModule.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/WorldRenderer.h"
#include "engine/ui/UiModule.h"

void InstallEngineModules(Engine& engine, BackendKind kind, std::unique_ptr<AudioMixer> mixer) {
    // Headless graphics before anything draws, so each frame starts with fresh draw records.
    if (kind == BackendKind::Headless) engine.AddModule<HeadlessBackend>();
    // Physics first: its notices belong to the step, and it places bodies before input is read.
    engine.AddModule<PhysicsModule>();
    engine.AddModule<InputModule>();
    engine.AddModule<WorldRenderer>();
    // The interface draws over the world and routes the pointer before the game reads it.
    engine.AddModule<UiModule>();
    // After the interface has routed the pointer: presses on colliders in the world.
    engine.AddModule<PointerPressModule>();
    // Sound last: it applies the volumes set during the frame.
    engine.AddModule<AudioModule>(std::move(mixer));
    // The core loop needs no modules; subsystems add themselves here as they arrive.
}
