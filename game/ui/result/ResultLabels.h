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

// The pets still waiting on the board when the level was lost, one picture for each colour
// (with its count when there are several), side by side in this object's rectangle; drawn each
// time the page comes up.
class PetsLeft : public Component {
public:
    // At most this many pictures; the colours with the most pets come first.
    static constexpr int MaxShown = 4;

    void OnEnable() override;
};
