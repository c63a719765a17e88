#pragma once
// A small offline synthesiser for the game's sound effects: sine and FM voices with pitch glides
// and envelopes, filtered noise, a light room reverb, and the finishing steps every effect goes
// through (edge fades and normalisation). Everything is deterministic: the same code makes the
// same files on every machine.

#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;

// A mono signal at kRate.
using Signal = std::vector<float>;

// Repeatable noise (the build must not change a sound from one run to the next).
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    // Uniform in -1 .. 1.
    float Next();

private:
    uint32_t state_;
};

// Amplitude envelope: linear attack, then exponential decay with time constant `decay`
// (seconds to fall to 1/e), then a short linear release at the end of the note so it ends at 0.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.3f;
    float release = 0.01f;
    // Level at `t` seconds into a note of `length` seconds.
    float At(float t, float length) const;
};

// One voice of a note. The pitch glides exponentially from `freq` to `freqEnd` over `glide`
// seconds (0 keeps it). `fmRatio`/`fmIndex` add a modulator at freq x ratio whose depth decays
// with `fmDecay`, which gives bells and plucks their bright start.
struct Voice {
    float freq = 440;
    float freqEnd = 0;  // 0: no glide
    float glide = 0;
    float vibratoRate = 0;
    float vibratoDepth = 0;  // in semitones
    float fmRatio = 0;
    float fmIndex = 0;
    float fmDecay = 0.1f;
    float harmonic2 = 0;  // relative level of the 2nd and 3rd harmonics
    float harmonic3 = 0;
    Envelope env;
};

// Adds a voice of `length` seconds at `start` seconds, scaled by `amp`.
void AddVoice(Signal& out, float start, float length, float amp, const Voice& voice);

// Adds band-passed noise whose centre glides from `fromHz` to `toHz`; `q` sets the width.
void AddNoise(Signal& out, float start, float length, float amp, float fromHz, float toHz, float q,
              const Envelope& env, Noise& noise);

// A small, soft room: a few combs and all-passes mixed in at `wet`.
void AddReverb(Signal& signal, float wet, float roomSeconds = 0.9f);

// Gentle low-pass (one pole) to take the edge off bright material.
void LowPass(Signal& signal, float cutoffHz);

// Finishes an effect: removes any DC offset, fades the first `fadeIn` and last `fadeOut`
// seconds so that it starts and ends on silence, and scales the peak to `peak`.
void Finish(Signal& signal, float peak, float fadeIn = 0.002f, float fadeOut = 0.01f);

// Makes a signal `seconds` long (silence).
Signal Silence(float seconds);

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midiNote);

}  // namespace synth
