#pragma once
// The labels of the result pages, drawn once when their page first comes up.

#include "engine/core/Component.h"

// The gold the attempt earned, on the label of this object; the gold is credited at the same
// moment, once per page.
class LevelReward : public Component {
public:
    void Start() override;
};

// "Level:7" on the label of this object, for the level that was played.
class LevelNumber : public Component {
public:
    void Start() override;
};
