#include "engine/backend/EngineModules.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsModule.h"

void InstallEngineModules(Engine& engine, BackendKind /*kind*/) {
    // Physics first: its notices belong to the step, and it places bodies before input is read.
    engine.AddModule<PhysicsModule>();
    // The core loop needs no modules; subsystems add themselves here as they arrive.
}
