#include "game/ui/hud/BallCounter.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"

void BallCounter::OnEnable() {
    // The counter is hidden at the level's end and shown again on a revive, which adds balls.
    LimitChangeCallback();
    EngineProxy::OnSurplusChange.Add(this, &BallCounter::LimitChangeCallback);
}

void BallCounter::OnDisable() {
    EngineProxy::OnSurplusChange.Remove(this, &BallCounter::LimitChangeCallback);
}

void BallCounter::LimitChangeCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    TextMesh* mesh = GetComponent<TextMesh>();
    if (!runtime || !mesh) return;
    mesh->text = std::to_string(runtime->PlayerData().SurplusBall());
}
