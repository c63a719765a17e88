/*
 * Each label fills itself in from Start, taking its value from GameLogic and keeping nothing
 * afterwards.
 */
#include "game/ui/result/ResultLabels.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/DataCenter.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/core/PlayerData.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"

void LevelReward::Start() {
    const ::LevelRuntime* runtime = GameLogic::LevelRuntime();
    // Without a running level the label reads 0 and nothing is added to the player's gold.
    const int gold = runtime ? runtime->GetRewardGold() : 0;
    if (Text* label = GetComponent<Text>()) label->SetText(std::to_string(gold));
    // Credited outside the check for a Text, so the payout does not depend on the label; running
    // Start twice would pay twice.
    GameLogic::PersistData().AddGold(gold);
}

void LevelNumber::Start() {
    const int level = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
    if (ShowLanguage* label = GetComponent<ShowLanguage>()) {
        label->SetLanguageType(LanguageType::LevelNumberDescription, {std::to_string(level)});
    }
}

void LevelScore::Start() {
    const ::LevelRuntime* runtime = GameLogic::LevelRuntime();
    ShowLanguage* label = GetComponent<ShowLanguage>();
    if (label && runtime) {
        label->SetLanguageType(LanguageType::ScoreDescription,
                               {std::to_string(runtime->PlayerData().Score())});
    }
}
