/*
 * Renders voices and noise into a mono buffer of float samples and processes that buffer in place.
 * AddVoice and AddNoise mix into what is already there and lengthen the buffer when needed, so
 * layers can be added in any order. Reverb and filtering then work on the whole mix, and Finish
 * cleans up its ends and sets its level. Times are in seconds and are turned into sample counts
 * with kRate.
 */
#include "tools/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// FM sidebands reach about carrier + (index + 1) x modulator (the harmonics multiply both); past
// the top of hearing they only fold back below the Nyquist frequency as a metallic hiss. High
// notes get a shallower modulation so the spectrum stays under this.
constexpr float kHighestPartialHz = 15000;

// Solves n * f + (n * index + 1) * modulator = 15000 for the index, n being the highest harmonic
// in use. A plain 2200 Hz voice with ratio 3.5 gets (12800 / 7700 - 1) = 0.66. Notes too high for
// any modulation get 0. The ratio must be above zero.
float MaxFmIndex(float f, const Voice& v) {
    const float n = v.harmonic3 > 0 ? 3.f : v.harmonic2 > 0 ? 2.f : 1.f;
    const float modulator = f * v.fmRatio;
    return std::max(0.f, ((kHighestPartialHz - n * f) / modulator - 1) / n);
}
}  // namespace

float Noise::Next() {
    // xorshift32: plenty for noise, and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state onto the range from -1 to 1. The state must never be zero, since
    // shifts and xors would keep it there.
    return float(state_) / 2147483648.0f - 1.0f;
}

float Envelope::At(float t, float length) const {
    if (t < 0 || t >= length) return 0;
    float level = attack > 0 && t < attack ? t / attack : 1.0f;
    // Falls to about 37 percent after one decay time; a decay of 0 holds the full level. The
    // release below multiplies this, so a note cut short still ends at zero.
    if (t >= attack && decay > 0) level = std::exp(-(t - attack) / decay);
    const float untilEnd = length - t;
    if (release > 0 && untilEnd < release) level *= untilEnd / release;
    return level;
}

void AddVoice(Signal& out, float start, float length, float amp, const Voice& v) {
    const int first = int(start * kRate);
    const int count = int(length * kRate);
    if (out.size() < size_t(first + count)) out.resize(size_t(first + count), 0.0f);
    // Phases are summed sample by sample instead of computed from the time, so a changing pitch
    // causes no jumps in the wave.
    double phase = 0;
    double modPhase = 0;
    const float ratio = v.freqEnd > 0 && v.glide > 0 ? v.freqEnd / v.freq : 1.0f;
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kRate;
        float f = v.freq;
        // Halfway through a glide from 650 to 1300 Hz this gives 919 Hz, the musical middle. The
        // clamp holds the end pitch afterwards.
        if (ratio != 1.0f) f = v.freq * std::pow(ratio, std::min(t / v.glide, 1.0f));
        if (v.vibratoDepth > 0)
            f *= std::pow(2.0f, v.vibratoDepth / 12.0f * std::sin(kTwoPi * v.vibratoRate * t));
        float mod = 0;
        if (v.fmRatio > 0 && v.fmIndex > 0) {
            modPhase += double(f * v.fmRatio) / kRate;
            mod = std::min(v.fmIndex, MaxFmIndex(f, v)) * std::exp(-t / v.fmDecay) *
                  std::sin(kTwoPi * float(modPhase));
        }
        phase += double(f) / kRate;
        // The whole cycles are dropped while still in double, which keeps the float precise in
        // long notes.
        const float p = kTwoPi * float(phase - std::floor(phase)) + mod;
        float s = std::sin(p);
        // The modulation is part of p, so the harmonics multiply it too; MaxFmIndex allows for
        // that.
        if (v.harmonic2 > 0) s += v.harmonic2 * std::sin(2 * p);
        if (v.harmonic3 > 0) s += v.harmonic3 * std::sin(3 * p);
        out[size_t(first + i)] += amp * v.env.At(t, length) * s;
    }
}

void AddNoise(Signal& out, float start, float length, float amp, float fromHz, float toHz, float q,
              const Envelope& env, Noise& noise) {
    const int first = int(start * kRate);
    const int count = int(length * kRate);
    if (out.size() < size_t(first + count)) out.resize(size_t(first + count), 0.0f);
    // State-variable band-pass with a gliding centre.
    float low = 0, band = 0;
    const float damp = 1.0f / std::max(q, 0.5f);
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kRate;
        // The centre glides by equal intervals, so both frequencies must be above zero.
        const float hz = fromHz * std::pow(toHz / fromHz, t / length);
        // The cap limits f, because this kind of filter becomes unstable when its coefficient
        // grows too large.
        const float f = 2.0f * std::sin(3.14159265f * std::min(hz, 16000.0f) / kRate);
        const float in = noise.Next();
        low += f * band;
        const float high = in - low - damp * band;
        band += f * high;
        out[size_t(first + i)] += amp * env.At(t, length) * band;
    }
}

void AddReverb(Signal& signal, float wet, float roomSeconds) {
    // Schroeder's room: four combs in parallel, two all-passes in series. The tail is added
    // after the dry end so nothing is cut off.
    const int tail = int(roomSeconds * kRate);
    // The combs read this lengthened copy, so the dry signal stays untouched until the final mix.
    Signal in = signal;
    in.resize(signal.size() + size_t(tail), 0.0f);
    Signal out(in.size(), 0.0f);
    const int combs[] = {1557, 1617, 1491, 1422};
    const float feedback = 0.78f;
    for (int delay : combs) {
        Signal line(size_t(delay), 0.0f);
        float damped = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            float& slot = line[i % size_t(delay)];
            const float y = slot;
            // Smooths what is fed back, so high tones die sooner than low ones, as in a real room.
            // A feedback below 1 makes the echoes fade.
            damped = y * 0.7f + damped * 0.3f;
            slot = in[i] + damped * feedback;
            out[i] += y * 0.25f;
        }
    }
    // Works in place on the summed combs and smears their separate echoes into a denser tail.
    for (int delay : {225, 556}) {
        Signal line(size_t(delay), 0.0f);
        for (size_t i = 0; i < out.size(); ++i) {
            float& slot = line[i % size_t(delay)];
            const float y = slot;
            const float x = out[i];
            slot = x + y * 0.5f;
            out[i] = y - x * 0.5f;
        }
    }
    signal.resize(in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i)
        signal[i] = in[i] + wet * out[i];
}

void LowPass(Signal& signal, float cutoffHz) {
    // The higher the cutoff, the closer a comes to 1 and the more closely the output follows the
    // input.
    const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    float y = 0;
    for (float& s : signal) {
        y += a * (s - y);
        s = y;
    }
}

// The order matters: the offset is removed before the fades so that faded ends reach zero, and
// scaling comes last because the earlier steps change the peak. Empty or silent signals return
// unchanged.
void Finish(Signal& signal, float peak, float fadeIn, float fadeOut) {
    if (signal.empty()) return;
    // Trim trailing near-silence (reverb tails) but keep a little air.
    float maxAbs = 0;
    for (float s : signal)
        maxAbs = std::max(maxAbs, std::fabs(s));
    if (maxAbs <= 0) return;
    size_t end = signal.size();
    // The threshold is 66 dB below the peak.
    while (end > 0 && std::fabs(signal[end - 1]) < maxAbs * 0.0005f)
        --end;
    signal.resize(std::min(signal.size(), end + size_t(0.02f * kRate)));

    double mean = 0;
    for (float s : signal)
        mean += s;
    mean /= double(signal.size());
    for (float& s : signal)
        s -= float(mean);

    // A clip shorter than the fade is faded over its whole length, and a fade of zero skips the
    // loop and its division.
    const size_t in = std::min(signal.size(), size_t(fadeIn * kRate));
    const size_t out = std::min(signal.size(), size_t(fadeOut * kRate));
    for (size_t i = 0; i < in; ++i)
        signal[i] *= float(i) / float(in);
    for (size_t i = 0; i < out; ++i)
        signal[signal.size() - 1 - i] *= float(i) / float(out);

    maxAbs = 0;
    for (float s : signal)
        maxAbs = std::max(maxAbs, std::fabs(s));
    if (maxAbs > 0)
        for (float& s : signal)
            s *= peak / maxAbs;
}

Signal Silence(float seconds) {
    return Signal(size_t(seconds * kRate), 0.0f);
}

float NoteHz(float midiNote) {
    // Note 69 is 440 Hz and twelve notes double it, so 84 gives about 1046.5 Hz.
    return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f);
}

}  // namespace synth
