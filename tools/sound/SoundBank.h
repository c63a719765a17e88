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
// Quality of the Ogg Vorbis effects of the web page (roost_sound --ogg), from 0 to 1: the error
// stays 18 to 36 dB under the signal (noisy clicks and whooshes at the low end, bells and pops at
// the high end), at about an eighth of the WAVs' size.
constexpr double kOggQuality = 0.6;
