#include "engine/backend/EngineModules.h"

#include "engine/core/Engine.h"

void InstallEngineModules(Engine& /*engine*/, BackendKind /*kind*/) {
    // The core loop needs no modules; subsystems add themselves here as they arrive.
}
