#pragma once
// The labels of the result pages, drawn once when their page first comes up.

#include "engine/core/Component.h"

// The gold the attempt earned, on the label of this object; the gold is credited at the same
// moment, once per page.
class LevelReward : public Component {
public:
    void Start() override;
};

// "Level:7" in the player's language on the label of this object (through its ShowLanguage),
// for the level that was played.
class LevelNumber : public Component {
public:
    void Start() override;
};

// "Score 1234" in the player's language on the label of this object (through its ShowLanguage):
// the score of the attempt.
class LevelScore : public Component {
public:
    void Start() override;
};
