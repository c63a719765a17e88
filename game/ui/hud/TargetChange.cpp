/*
 * Writes the current and total goal counts to the label once at start and again on each target
 * event received while enabled. The numbers are read from the level runtime at that moment, so no
 * count is stored here.
 */
#include "game/ui/hud/TargetChange.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"

void TargetChange::Start() {
    ShowTargetCount();
}

void TargetChange::OnEnable() {
    EngineProxy::OnTargetChange.Add(this, &TargetChange::TargetChangeCallback);
}

void TargetChange::OnDisable() {
    EngineProxy::OnTargetChange.Remove(this, &TargetChange::TargetChangeCallback);
}

void TargetChange::ShowTargetCount() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    const Target* target = runtime ? runtime->Target() : nullptr;
    Text* label = GetComponent<Text>();
    // Without a level, a target or a label the old text simply stays.
    if (!target || !label) return;
    label->SetText(fmt::format("{0}/{1}", target->CurrentCount(), target->TotalCount()));
}
