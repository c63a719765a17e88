#pragma once
// The heads-up display of the game scene as one object template, "UI/GameUI":
//
//   GameUI                 GameUI (the page switchboard) and GamePopup (the light shows)
//     HudCanvas            the interface, drawn over the play field
//       GoalCounter        "rescued/total" beside the world's goal icon "Target_Icon"
//       ScorePanel         the level's number, the score and the score bar with its stars
//       BackButton         back to the lobby during play, in the ground's right corner
//       BoosterStrip       a button for each booster, in the soil under the launcher
//       TargetStrip        the goal at the start of a level (closes itself after 2 s)
//       ReliveStrip        the revive offer
//       SuccessPage        the page of a won level
//       FailurePage        the page of a lost level
//     Effects              the "Nice" and "Perfact" shows, in the world over the board
//
// The Game scene makes one with GameObject::Instantiate(Hud::TemplatePath). The balls-left
// counter is the world text by the launcher that the scene makes; it carries a BallCounter.
//
// The pages carry their pictures and texts, and named places for what the result screens put
// on them: the buttons (each an image with a Button), the result stars, the reward label and
// the level label. Look them up below the page by these names.

#include "game/core/BoosterType.h"

class GameObject;

namespace Hud {

inline constexpr const char* TemplatePath = "UI/GameUI";
inline constexpr const char* NameRoot = "GameUI";

inline constexpr const char* NameCanvas = "HudCanvas";
inline constexpr const char* NameGoalCounter = "GoalCounter";
inline constexpr const char* NameScorePanel = "ScorePanel";
inline constexpr const char* NameScore = "Score";
inline constexpr const char* NameScoreBar = "ScoreBar";
inline constexpr const char* NameNiceEffect = "NiceEffect";
inline constexpr const char* NamePerfectEffect = "PerfectEffect";
// Back to the lobby at once, from the ground's right corner during play.
inline constexpr const char* NameBackButton = "BackButton";

// The boosters: the strip of buttons (one per booster, named by BoosterButtonName) and the
// success page's "won with boosters" mark. The dialog that asks before a dear one is
// "Dialog/BoosterConfirm" (DialogTemplates.h).
inline constexpr const char* NameBoosterStrip = "BoosterStrip";
inline constexpr const char* NameWonWithBoosters = "WonWithBoosters";
// "RainbowPearlButton", "BlastBallButton", "FiveMoreBallsButton".
const char* BoosterButtonName(BoosterType type);

// Inside the pages. The success page holds the stars (each an empty star whose child is the
// earned star, hidden until revealed) and the reward label; both result pages hold the level
// and the score label, a home and a restart button, the success page also a next button; the revive
// strip a revive and a give-up button.
inline constexpr const char* NameResultStars = "ResultStars";
inline constexpr const char* NameEarnedStar = "Earned";
inline constexpr const char* NameRewardLabel = "RewardLabel";
// The failure page's row of the pets left on the board (PetsLeft).
inline constexpr const char* NamePetsLeft = "PetsLeft";
inline constexpr const char* NameLevelLabel = "LevelLabel";
inline constexpr const char* NameScoreLabel = "ScoreLabel";
inline constexpr const char* NameHomeButton = "HomeButton";
inline constexpr const char* NameRestartButton = "RestartButton";
inline constexpr const char* NameNextButton = "NextButton";
inline constexpr const char* NameReliveButton = "ReliveButton";
inline constexpr const char* NameGiveUpButton = "GiveUpButton";

// The first object of that name below `root` (depth first, inactive ones too), or nullptr.
GameObject* FindBelow(GameObject& root, const char* name);

}  // namespace Hud

// Registers "UI/GameUI" (again, replacing an earlier one; harmless to call twice).
void RegisterHudTemplates();
