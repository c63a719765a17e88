/*
 * Activates the target when the map-finished event arrives while this component is enabled; an
 * unset target is skipped, and nothing here deactivates it again.
 */
#include "game/scenes/ActivateOnMapLoaded.h"

#include "engine/core/GameObject.h"
#include "game/core/EngineProxy.h"

void ActivateOnMapLoaded::OnEnable() {
    EngineProxy::OnLoadMapFinish.Add(this, &ActivateOnMapLoaded::LoadMapFinishCallback);
}

void ActivateOnMapLoaded::OnDisable() {
    EngineProxy::OnLoadMapFinish.Remove(this, &ActivateOnMapLoaded::LoadMapFinishCallback);
}

void ActivateOnMapLoaded::LoadMapFinishCallback() {
    if (target) target->SetActive(true);
}
