/*
 * Fills two labels from game state: the title once in Start, from the CurrentLevel value, and the
 * goal count at each enable, from the running level's target.
 */
#include "game/ui/hud/HudLabels.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/DataCenter.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/language/ShowLanguage.h"

void LevelTitle::Start() {
    const int level = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
    ShowLanguage* label = GetComponent<ShowLanguage>();
    if (label) {
        label->SetLanguageType(LanguageType::LevelTitleDescription, {std::to_string(level)});
    }
}

void GoalCount::OnEnable() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    // Without a running level or a target the label keeps its earlier text.
    const Target* target = runtime ? runtime->Target() : nullptr;
    Text* label = GetComponent<Text>();
    if (label && target) label->SetText(fmt::format("×{0}", target->TotalCount()));
}
