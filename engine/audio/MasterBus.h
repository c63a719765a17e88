#pragma once
// The last stage of the mix. Every voice reaches the mixer 6 dB below its level, so that several
// loud effects at once add up without saturating it; this stage brings the sum back up and holds
// it under full scale with a peak limiter. One clip alone sounds exactly as loud as it was made;
// a pile-up (a big cleared group over the music) is turned down for a moment instead of clipping.
// Runs on the audio thread, over interleaved 16-bit samples.

#include <cstdint>

class MasterBus {
public:
    // Scale of every voice's volume into the mixer; Process undoes it.
    static constexpr float Headroom = 0.5f;
    // The limiter's ceiling, a fraction of full scale.
    static constexpr float Ceiling = 0.93f;

    MasterBus(int frequency, int channels);

    // Brings `frames` frames of `channels` interleaved samples up by 1 / Headroom, limited.
    void Process(int16_t* samples, int frames);

    int Channels() const { return channels_; }
    // The gain the limiter applies now (1 when nothing is held down).
    float Gain() const { return gain_; }

private:
    int channels_;
    float releasePerFrame_;
    float gain_ = 1;
};
