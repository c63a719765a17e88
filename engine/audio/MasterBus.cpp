#include "engine/audio/MasterBus.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {
// A held-down peak lets go over about a tenth of a second: slow enough not to pump with the
// waveform, quick enough that the music is back at its level before the next shot.
constexpr float ReleaseSeconds = 0.1f;
}  // namespace

MasterBus::MasterBus(int frequency, int channels)
    : channels_(std::max(channels, 1)),
      releasePerFrame_(
          1 - std::exp(-1 / (ReleaseSeconds * static_cast<float>(std::max(frequency, 1))))) {}

void MasterBus::Process(int16_t* samples, int frames) {
    constexpr float makeUp = 1 / Headroom;
    constexpr float ceiling = Ceiling * 32767;
    for (int f = 0; f < frames; ++f) {
        int16_t* frame = samples + static_cast<ptrdiff_t>(f) * channels_;
        float peak = 0;
        for (int c = 0; c < channels_; ++c)
            peak = std::max(peak, std::fabs(static_cast<float>(frame[c]) * makeUp));
        // The gain falls at once to keep a peak under the ceiling (nothing ever clips) and
        // recovers smoothly; all channels share it, so the stereo image holds.
        const float limit = peak > ceiling ? ceiling / peak : 1;
        gain_ = std::min(limit, gain_ + (1 - gain_) * releasePerFrame_);
        for (int c = 0; c < channels_; ++c) {
            const float out = static_cast<float>(frame[c]) * makeUp * gain_;
            frame[c] = static_cast<int16_t>(std::lround(std::clamp(out, -32768.f, 32767.f)));
        }
    }
}
