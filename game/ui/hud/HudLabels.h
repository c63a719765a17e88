#pragma once
// Small labels of the heads-up display that draw themselves once: the level's number in the top
// bar and the number of pets to rescue on the goal strip.

#include "engine/core/Component.h"

// "Level 7" in the player's language on the label of this object (through its ShowLanguage),
// for the level being played.
class LevelTitle : public Component {
public:
    void Start() override;
};

// "×3" on the label of this object: the pets the level asks to rescue. Drawn each time the goal
// strip comes up.
class GoalCount : public Component {
public:
    void OnEnable() override;
};
