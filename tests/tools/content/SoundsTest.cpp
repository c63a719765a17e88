// The generated sound effects: every sound the game raises exists as 16-bit 44.1 kHz WAV, is
// loud enough to hear and below clipping, starts and ends on silence (no click), keeps within
// hearing (nothing folds back from above the Nyquist frequency), and the burst
// series climbs in pitch from one ball of a group to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/testkit/TestKit.h"
#include "tests/tools/content/ContentFiles.h"
#include "tools/sound/SoundBank.h"
#include "tools/sound/Wav.h"

namespace {

using content_test::Find;

bool LoadSound(const std::string& path, wav::Audio& audio) {
    const auto file = Find(path, ".wav");
    std::string error;
    if (file.empty() || !wav::Read(file.string(), audio, error)) {
        ADD_FAILURE() << path << ": " << (file.empty() ? "no WAV file" : error);
        return false;
    }
    return true;
}

// Fundamental frequency of a stretch of a mono signal, by normalised autocorrelation: the
// shortest lag that correlates nearly as well as the best one (which avoids octave errors),
// refined between samples.
double Pitch(const std::vector<float>& s, int rate, double from, double to) {
    const size_t a = size_t(from * rate), b = std::min(s.size(), size_t(to * rate));
    const int minLag = rate / 4000, maxLag = rate / 100;
    std::vector<double> r(size_t(maxLag) + 2, 0.0);
    double best = 0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = a; i + size_t(lag) < b; ++i) {
            xy += double(s[i]) * s[i + size_t(lag)];
            xx += double(s[i]) * s[i];
            yy += double(s[i + size_t(lag)]) * s[i + size_t(lag)];
        }
        r[size_t(lag)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (lag <= maxLag) best = std::max(best, r[size_t(lag)]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        const double c = r[size_t(lag)];
        if (c >= 0.9 * best && c >= r[size_t(lag) - 1] && c >= r[size_t(lag) + 1]) {
            const double l = r[size_t(lag) - 1], h = r[size_t(lag) + 1];
            const double denom = l - 2 * c + h;
            const double shift = denom != 0 ? 0.5 * (l - h) / denom : 0;
            return rate / (lag + shift);
        }
    }
    return 0;
}

// The share of a signal's power above `hz`: Goertzel powers of Hann-windowed blocks on a 50 Hz
// grid up to the Nyquist frequency.
double PowerShareAbove(const std::vector<float>& s, int rate, double hz) {
    constexpr size_t block = 2048;
    constexpr double pi = 3.14159265358979;
    double above = 0, all = 0;
    for (size_t start = 0; start + block <= s.size(); start += block) {
        for (double f = 50; f < rate / 2.0; f += 50) {
            const double k = 2 * std::cos(2 * pi * f / rate);
            double a = 0, b = 0;
            for (size_t i = 0; i < block; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * pi * double(i) / block);
                const double c = w * s[start + i] + k * a - b;
                b = a;
                a = c;
            }
            const double power = a * a + b * b - k * a * b;
            all += power;
            if (f >= hz) above += power;
        }
    }
    return all > 0 ? above / all : 0;
}

void ExpectPlayable(const std::string& path) {
    SCOPED_TRACE(path);
    wav::Audio audio;
    if (!LoadSound(path, audio)) return;
    EXPECT_EQ(audio.sampleRate, 44100);
    EXPECT_EQ(audio.bitsPerSample, 16);
    EXPECT_EQ(audio.channels, 1);
    const double seconds = double(audio.Frames()) / audio.sampleRate;
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 4.0);
    const float peak = wav::Peak(audio.samples);
    EXPECT_LT(peak, 0.95f) << "too close to clipping";
    EXPECT_GT(peak, 0.3f) << "too quiet next to the other effects";
    ASSERT_FALSE(audio.samples.empty());
    EXPECT_LT(std::fabs(audio.samples.front()), 0.01f) << "starts with a click";
    EXPECT_LT(std::fabs(audio.samples.back()), 0.01f) << "ends with a click";
    // Bells and plucks keep their partials within hearing: what lies above only folds back
    // below the Nyquist frequency as a metallic hiss. The airy whoosh, the glassy pop and the
    // sparkle of the big shots are noise that reaches a little higher.
    const bool airy = path.ends_with("ShootBall") || path.ends_with("BallBreak") ||
                      path.ends_with("NiceEffect") || path.ends_with("PerfactEffect");
    EXPECT_LT(PowerShareAbove(audio.samples, audio.sampleRate, 15000), airy ? 0.015 : 0.001);
}

TEST(Sounds, EverySoundTypeHasAPlayableClip) {
    for (const char* name :
         {"ButtonClick", "DialogAlert", "ReadyBall", "ShootBall", "BallChange", "BallDevour",
          "BallBreak", "BallFuse", "Complite", "Failure", "GameOver", "GameFailure", "NiceEffect",
          "PerfactEffect", "FallDestory"})
        ExpectPlayable(std::string("Sounds/") + name);
    for (int i = 1; i <= 4; ++i)
        ExpectPlayable("Sounds/BabySmile/" + std::to_string(i));
}

TEST(Sounds, TheWebPagesOggEffectsKeepTheirLengthAndShape) {
    // The page ships the effects as Ogg Vorbis: each keeps every sample's place (the combo
    // series must not drift against the bursts) and stays close to the WAV.
    const TempDir scratch;
    uintmax_t oggBytes = 0, wavBytes = 0;
    for (const char* name : {"ButtonClick", "ShootBall", "BallFuse", "Complite", "NiceEffect",
                             "BallCombo/1", "BallCombo/12", "BabySmile/2"}) {
        SCOPED_TRACE(name);
        wav::Audio original;
        ASSERT_TRUE(LoadSound(std::string("Sounds/") + name, original));
        const std::string file = (scratch.Path() / "effect.ogg").string();
        ASSERT_TRUE(wav::WriteVorbis(file, original, kOggQuality));
        wav::Audio ogg;
        std::string error;
        ASSERT_TRUE(wav::Read(file, ogg, error)) << error;
        ASSERT_EQ(ogg.Frames(), original.Frames());
        EXPECT_LT(wav::Peak(ogg.samples), 0.95f);
        std::vector<float> difference(ogg.samples.size());
        for (size_t i = 0; i < difference.size(); ++i)
            difference[i] = ogg.samples[i] - original.samples[i];
        // At least 15 dB under the signal.
        EXPECT_LT(wav::Rms(difference), 0.18f * wav::Rms(original.samples));
        oggBytes += std::filesystem::file_size(file);
        wavBytes += std::filesystem::file_size(Find(std::string("Sounds/") + name, ".wav"));
    }
    // What makes the download small (a short click is mostly the Ogg stream's headers).
    EXPECT_LT(4 * oggBytes, wavBytes);
}

TEST(Sounds, BallComboRisesWithEveryVariant) {
    std::vector<double> pitches;
    for (int i = 1; !Find("Sounds/BallCombo/" + std::to_string(i), ".wav").empty(); ++i) {
        const std::string path = "Sounds/BallCombo/" + std::to_string(i);
        ExpectPlayable(path);
        wav::Audio audio;
        ASSERT_TRUE(LoadSound(path, audio));
        pitches.push_back(Pitch(audio.samples, audio.sampleRate, 0.04, 0.14));
    }
    ASSERT_GE(pitches.size(), 8u) << "a group of 8 must still climb";
    for (size_t i = 1; i < pitches.size(); ++i)
        EXPECT_GT(pitches[i], pitches[i - 1] * 1.05) << "variant " << i + 1 << " does not rise";
}

TEST(Sounds, PitchEstimateFindsTheFundamental) {
    // A tone with strong overtones, as the effects have: the estimate must not jump an octave.
    for (double hz : {523.25, 1046.5, 2349.3}) {
        std::vector<float> s(44100 / 5);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / 44100;
            s[i] = float(std::sin(6.2831853 * hz * t) + 0.6 * std::sin(2 * 6.2831853 * hz * t));
        }
        EXPECT_NEAR(Pitch(s, 44100, 0.02, 0.12), hz, hz * 0.01);
    }
}

TEST(Sounds, BabySmileVariantsSoundDifferent) {
    std::vector<size_t> lengths;
    for (int i = 1; i <= 4; ++i) {
        wav::Audio audio;
        ASSERT_TRUE(LoadSound("Sounds/BabySmile/" + std::to_string(i), audio));
        lengths.push_back(audio.Frames());
    }
    for (size_t i = 0; i < lengths.size(); ++i)
        for (size_t j = i + 1; j < lengths.size(); ++j)
            EXPECT_NE(lengths[i], lengths[j]) << i + 1 << " and " << j + 1;
}

}  // namespace
