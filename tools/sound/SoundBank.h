#pragma once
// The game's sound effects as recipes: each entry names the asset path it is written to
// ("Sounds/ShootBall") and the function that synthesises it.

#include <functional>
#include <string>
#include <vector>

#include "tools/sound/Synth.h"

struct SoundRecipe {
    std::string path;
    std::function<synth::Signal()> make;
};

// Every sound the game plays, single clips first, then the BallCombo and BabySmile series.
const std::vector<SoundRecipe>& SoundBank();

// Number of BallCombo variants (one per place in a cleared group, rising in pitch).
constexpr int kComboVariants = 12;
// Number of BabySmile variants (the sound player picks one at random).
constexpr int kSmileVariants = 4;
