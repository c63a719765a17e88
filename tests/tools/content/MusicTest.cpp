// The two music loops, decoded as the game decodes them: a minute or two long, at a level that
// leaves room for the effects, and joining their end to their start without a click.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/tools/content/ContentFiles.h"
#include "tools/sound/Wav.h"

namespace {

using content_test::Find;

// How big the jump from the last frame back to the first is, against the usual step between
// neighbouring frames on both sides of the seam. A click is many times the usual step.
double SeamRatio(const std::vector<float>& s, int channels, size_t window = 2048) {
    const size_t frames = s.size() / size_t(channels);
    double worst = 0;
    for (int c = 0; c < channels; ++c) {
        auto at = [&](size_t f) { return double(s[(f % frames) * size_t(channels) + size_t(c)]); };
        double sum = 0;
        size_t n = 0;
        for (size_t f = frames - window; f < frames + window; ++f) {
            if (f == frames - 1) continue;  // the seam itself
            const double d = at(f + 1) - at(f);
            sum += d * d;
            ++n;
        }
        const double usual = std::sqrt(sum / double(n)) + 1e-4;
        worst = std::max(worst, std::fabs(at(0) - at(frames - 1)) / usual);
    }
    return worst;
}

std::vector<float> Sine(double hz, size_t frames) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = float(0.5 * std::sin(6.2831853 * hz * double(i) / 44100));
    return s;
}

TEST(MusicSeam, WholePeriodsJoinAndACutDoesNot) {
    EXPECT_LT(SeamRatio(Sine(441, 44100), 1), 2.0);       // 441 whole periods
    EXPECT_GT(SeamRatio(Sine(441, 44100 + 25), 1), 8.0);  // cut a quarter period late
}

class Music : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Only decoding happens here: never open a real sound card.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (ready_) Mix_CloseAudio();
        SDL_Quit();
    }

    // Decodes a music clip to interleaved stereo floats at 44.1 kHz.
    std::vector<float> Decode(const std::string& path) {
        const auto file = Find(path, ".ogg");
        if (file.empty()) {
            ADD_FAILURE() << "no Ogg file for " << path;
            return {};
        }
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) {
            ADD_FAILURE() << path << ": " << Mix_GetError();
            return {};
        }
        std::vector<float> samples(chunk->alen / sizeof(float));
        std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(float));
        Mix_FreeChunk(chunk);
        return samples;
    }

    static bool ready_;
};
bool Music::ready_ = false;

TEST_F(Music, LoopsJoinWithoutAClick) {
    ASSERT_TRUE(ready_) << Mix_GetError();
    for (const char* path : {"LobbyMusic", "LevelMusic"}) {
        SCOPED_TRACE(path);
        const std::vector<float> s = Decode(path);
        ASSERT_GT(s.size(), 44100u * 2);
        const double seconds = double(s.size() / 2) / 44100;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 120.0);
        EXPECT_LT(SeamRatio(s, 2), 4.0) << "the seam clicks";
    }
}

TEST_F(Music, LevelsLeaveRoomForTheEffects) {
    ASSERT_TRUE(ready_) << Mix_GetError();
    for (const char* path : {"LobbyMusic", "LevelMusic"}) {
        SCOPED_TRACE(path);
        const std::vector<float> s = Decode(path);
        ASSERT_FALSE(s.empty());
        EXPECT_LT(wav::Peak(s), 0.95f) << "too close to clipping";
        const float rms = wav::Rms(s);
        EXPECT_GT(rms, 0.05f);
        EXPECT_LT(rms, 0.2f);
        // No silent gap at the loop point: the start already sounds.
        const std::vector<float> start(s.begin(), s.begin() + 44100);
        EXPECT_GT(wav::Rms(start), 0.02f);
    }
}

}  // namespace
