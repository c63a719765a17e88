/*
 * Synthesizes the game's sound effects in code. A few timbre helpers build voices; each effect
 * function layers voices and noise into a Signal at chosen start times, then filters or adds
 * reverb where it wants them, and calls Finish last. SoundBank pairs each resource path with the
 * function that makes it, so listing the bank synthesizes nothing until a recipe is called. Times
 * are in seconds and pitches in hertz, with NoteHz turning note numbers into hertz (72 is C5).
 */
#include "tools/sound/SoundBank.h"

#include <string>

namespace {

using namespace synth;

// The house timbres. Everything is soft-edged and in C major pentatonic, so effects that
// overlap (a burst series over a rescue giggle over the music) never clash.

Voice Bell(float hz, float decay = 0.5f) {
    // The FM ratio of 3.5 is not a whole number, so the partials fall off the harmonic series and
    // sound metallic. With the default decay the FM fades well before the note does, leaving a
    // bright strike and a purer tail.
    Voice v;
    v.freq = hz;
    v.fmRatio = 3.5f;
    v.fmIndex = 1.6f;
    v.fmDecay = 0.12f;
    v.env = {0.002f, decay, 0.03f};
    return v;
}

Voice Pluck(float hz, float decay = 0.35f) {
    // A ratio of 1 keeps the partials on whole multiples of the pitch, so this sounds like a
    // string where Bell sounds like metal.
    Voice v;
    v.freq = hz;
    v.fmRatio = 1.0f;
    v.fmIndex = 1.4f;
    v.fmDecay = 0.08f;
    v.harmonic2 = 0.25f;
    v.env = {0.003f, decay, 0.03f};
    return v;
}

Voice Ocarina(float hz, float decay) {
    // No FM here: the colour comes from a little third harmonic and the vibrato. The first
    // envelope time is ten times Pluck's, which makes the note swell in instead of being struck.
    Voice v;
    v.freq = hz;
    v.harmonic3 = 0.08f;
    v.vibratoRate = 5.5f;
    v.vibratoDepth = 0.12f;
    v.env = {0.03f, decay, 0.06f};
    return v;
}

// A plain voice whose pitch slides from `fromHz` to `toHz` over `glide` seconds.
Voice Sweep(float fromHz, float toHz, float glide, Envelope env) {
    Voice v;
    v.freq = fromHz;
    v.freqEnd = toHz;
    v.glide = glide;
    v.env = env;
    return v;
}

// A soft, round "thock": a pitch-dropping sine with a tiny noise tick on top.
Signal Tock(float fromHz, float toHz, float decay, float tick, uint32_t seed) {
    // Finish is left to the caller, so that each one sets its own level and edges.
    Signal s;
    Voice body = Sweep(fromHz, toHz, 0.03f, {0.001f, decay, 0.01f});
    body.harmonic2 = 0.3f;
    // The length follows the decay: 0.022 gives 0.088 s, and 0.05 gives 0.2 s.
    AddVoice(s, 0, decay * 4, 1.0f, body);
    Noise noise(seed);
    AddNoise(s, 0, 0.015f, tick, 3000, 2200, 2.0f, {0.0005f, 0.004f, 0.002f}, noise);
    return s;
}

Signal ButtonClick() {
    Signal s = Tock(1300, 700, 0.022f, 0.35f, 11);
    Finish(s, 0.55f, 0.001f, 0.01f);
    return s;
}

Signal DialogAlert() {
    Signal s;
    // G5, then C6 a fourth above it. The second starts while the first still rings, so the two
    // overlap.
    AddVoice(s, 0.0f, 0.9f, 0.8f, Bell(NoteHz(79), 0.35f));
    AddVoice(s, 0.13f, 1.0f, 1.0f, Bell(NoteHz(84), 0.45f));
    AddReverb(s, 0.25f);
    Finish(s, 0.7f);
    return s;
}

Signal ReadyBall() {
    Signal s;
    Voice plip = Sweep(520, 940, 0.05f, {0.004f, 0.06f, 0.02f});
    plip.harmonic2 = 0.2f;
    AddVoice(s, 0, 0.2f, 1.0f, plip);
    // 1880 is twice the 940 the slide ends on, so the bell sits an octave above it and blends in.
    AddVoice(s, 0.03f, 0.3f, 0.15f, Bell(1880, 0.08f));
    Finish(s, 0.5f);
    return s;
}

Signal ShootBall() {
    Signal s;
    // The seed is a constant, and each effect that uses noise has a different one.
    Noise noise(23);
    AddNoise(s, 0, 0.2f, 1.0f, 700, 3800, 1.4f, {0.025f, 0.07f, 0.03f}, noise);
    // Slides up exactly one octave, in the same direction as the noise above it.
    AddVoice(s, 0, 0.18f, 0.45f, Sweep(650, 1300, 0.1f, {0.01f, 0.05f, 0.02f}));
    LowPass(s, 6000);
    Finish(s, 0.6f, 0.003f, 0.02f);
    return s;
}

Signal BallChange() {
    Signal s;
    // C6, E6, G6 and C7. They start 35 ms apart but last half a second each, so the run piles up
    // into a chord.
    const int notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        AddVoice(s, i * 0.035f, 0.5f, 0.6f, Bell(NoteHz(notes[i]), 0.14f));
    AddReverb(s, 0.3f, 0.6f);
    Finish(s, 0.55f);
    return s;
}

Signal BallDevour() {
    Signal s;
    Voice swirl = Sweep(720, 95, 0.7f, {0.04f, 0.45f, 0.1f});
    swirl.vibratoRate = 9;
    swirl.vibratoDepth = 1.5f;
    swirl.harmonic2 = 0.2f;
    AddVoice(s, 0, 0.85f, 1.0f, swirl);
    Noise noise(31);
    AddNoise(s, 0, 0.8f, 0.5f, 1800, 250, 3.0f, {0.08f, 0.35f, 0.1f}, noise);
    // The closing gulp starts at 0.72 s, just after the swirl's 0.7 s glide has reached its lowest
    // pitch.
    AddVoice(s, 0.72f, 0.25f, 0.8f, Sweep(240, 110, 0.08f, {0.005f, 0.06f, 0.03f}));
    LowPass(s, 5000);
    Finish(s, 0.7f, 0.005f, 0.03f);
    return s;
}

Signal BallBreak() {
    Signal s;
    Noise noise(41);
    AddNoise(s, 0, 0.07f, 0.8f, 4200, 2600, 1.2f, {0.0008f, 0.02f, 0.01f}, noise);
    Voice ping = Bell(2200, 0.12f);
    // Replaces Bell's 3.5 with another ratio that isn't whole, so the ping stays glassy but
    // differs from the other bells.
    ping.fmRatio = 2.7f;
    AddVoice(s, 0.002f, 0.35f, 0.5f, ping);
    AddVoice(s, 0, 0.1f, 0.6f, Sweep(1200, 600, 0.05f, {0.001f, 0.03f, 0.01f}));
    LowPass(s, 9000);
    Finish(s, 0.55f, 0.001f, 0.02f);
    return s;
}

Signal BallFuse() {
    Signal s = Tock(430, 260, 0.05f, 0.25f, 53);
    Finish(s, 0.5f, 0.001f, 0.015f);
    return s;
}

Signal Complite() {
    Signal s;
    const int run[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        AddVoice(s, i * 0.1f, 0.6f, 0.7f, Pluck(NoteHz(run[i]), 0.25f));
    // The chord repeats the run's first three notes an octave higher (72, 76, 79 become 84, 88,
    // 91). It enters at 0.45 s, after the run's last note has started at 0.3 s.
    for (int n : {84, 88, 91})
        AddVoice(s, 0.45f, 1.5f, 0.5f, Pluck(NoteHz(n), 0.7f));
    AddVoice(s, 0.45f, 1.4f, 0.35f, Bell(NoteHz(96), 0.6f));
    AddReverb(s, 0.3f);
    Finish(s, 0.8f);
    return s;
}

Signal Failure() {
    // A gentle "uh-oh": not a punishment, the revive offer follows it.
    Signal s;
    Voice uh = Ocarina(NoteHz(79), 0.5f);
    AddVoice(s, 0, 0.22f, 0.9f, uh);
    Voice oh = Ocarina(NoteHz(76), 0.45f);
    // Note numbers may be fractions: from 76 to 75.4 the pitch sags by six tenths of a semitone.
    oh.freqEnd = NoteHz(75.4f);
    oh.glide = 0.4f;
    AddVoice(s, 0.24f, 0.6f, 1.0f, oh);
    AddReverb(s, 0.2f, 0.6f);
    Finish(s, 0.6f);
    return s;
}

Signal GameOver() {
    // Played when the success page comes up: a bright "ta-da" with a sprinkle of stars.
    Signal s;
    // A short pickup note; the full chord lands 0.12 s later.
    AddVoice(s, 0.0f, 0.3f, 0.6f, Pluck(NoteHz(79), 0.1f));
    for (int n : {72, 76, 79, 84})
        AddVoice(s, 0.12f, 1.6f, 0.45f, Pluck(NoteHz(n), 0.8f));
    const int sparkle[] = {96, 100, 103, 98, 105, 108};
    for (int i = 0; i < 6; ++i)
        AddVoice(s, 0.2f + i * 0.09f, 0.5f, 0.22f, Bell(NoteHz(sparkle[i]), 0.12f));
    AddReverb(s, 0.35f);
    Finish(s, 0.8f);
    return s;
}

Signal GameFailure() {
    // A soft cartoon "wah wah wah waaah", muted so it does not sting.
    Signal s;
    const float notes[] = {64, 63, 62};
    // Notes start every 0.32 s and last 0.3 s, which keeps them apart. The last, long one starts
    // at 0.96 s, which is 3 times 0.32, so it stays on the beat; change these together.
    for (int i = 0; i < 3; ++i) {
        Voice v = Ocarina(NoteHz(notes[i]), 0.35f);
        v.harmonic2 = 0.5f;
        v.harmonic3 = 0.25f;
        AddVoice(s, i * 0.32f, 0.3f, 0.8f, v);
    }
    Voice last = Ocarina(NoteHz(61), 1.2f);
    last.harmonic2 = 0.5f;
    last.harmonic3 = 0.25f;
    last.vibratoDepth = 0.35f;
    last.vibratoRate = 5;
    AddVoice(s, 0.96f, 1.1f, 0.9f, last);
    // Comes before the reverb, so the reverb is fed the muted sound.
    LowPass(s, 2200);
    AddReverb(s, 0.2f);
    Finish(s, 0.65f);
    return s;
}

Signal NiceEffect() {
    Signal s;
    AddVoice(s, 0.0f, 0.5f, 0.7f, Bell(NoteHz(88), 0.2f));
    AddVoice(s, 0.09f, 0.7f, 0.8f, Bell(NoteHz(93), 0.3f));
    Noise noise(67);
    AddNoise(s, 0.05f, 0.45f, 0.25f, 7000, 11000, 4.0f, {0.05f, 0.15f, 0.1f}, noise);
    AddReverb(s, 0.3f, 0.7f);
    Finish(s, 0.7f);
    return s;
}

Signal PerfactEffect() {
    Signal s;
    // The last note of the run starts at 0.25 s, leaving a short breath before the chord at 0.32
    // s. The shimmer of noise comes in with the chord.
    const int run[] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 6; ++i)
        AddVoice(s, i * 0.05f, 0.4f, 0.5f, Bell(NoteHz(run[i]), 0.12f));
    for (int n : {84, 88, 91, 96})
        AddVoice(s, 0.32f, 1.2f, 0.35f, Pluck(NoteHz(n), 0.6f));
    Noise noise(71);
    AddNoise(s, 0.3f, 0.9f, 0.3f, 6000, 12000, 4.0f, {0.1f, 0.3f, 0.2f}, noise);
    AddReverb(s, 0.35f);
    Finish(s, 0.8f);
    return s;
}

Signal FallDestory() {
    Signal s;
    AddVoice(s, 0, 0.2f, 0.8f, Sweep(190, 90, 0.06f, {0.002f, 0.05f, 0.02f}));
    Noise noise(79);
    AddNoise(s, 0, 0.18f, 0.6f, 900, 300, 1.0f, {0.004f, 0.06f, 0.03f}, noise);
    Finish(s, 0.45f, 0.002f, 0.02f);
    return s;
}

Signal BallBlast() {
    // A round, warm thump rather than a bang: a sine falling into the low end under a puff of
    // noise, then embers of bells settling on a C major chord.
    Signal s;
    Voice thump = Sweep(150, 42, 0.35f, {0.002f, 0.45f, 0.12f});
    thump.harmonic2 = 0.35f;
    AddVoice(s, 0, 0.7f, 1.0f, thump);
    Noise noise(83);
    AddNoise(s, 0, 0.5f, 0.7f, 1400, 180, 1.2f, {0.003f, 0.25f, 0.15f}, noise);
    const int embers[] = {84, 91, 88, 96};
    // The bells start between 0.12 and 0.33 s, after the thump's onset, so they don't blur it.
    for (int i = 0; i < 4; ++i)
        AddVoice(s, 0.12f + i * 0.07f, 0.6f, 0.22f, Bell(NoteHz(embers[i]), 0.18f));
    LowPass(s, 7000);
    AddReverb(s, 0.3f, 0.5f);
    Finish(s, 0.8f, 0.001f, 0.04f);
    return s;
}

Signal BoosterUse() {
    // A little spell: a plucked run up the pentatonic scale with a shimmer on top.
    Signal s;
    const int run[] = {79, 81, 84, 88, 91};
    for (int i = 0; i < 5; ++i)
        AddVoice(s, i * 0.045f, 0.45f, 0.6f, Pluck(NoteHz(run[i]), 0.2f));
    // C7 tops the run: its fifth note, G6, starts at 0.18 s and this follows at 0.22 s.
    AddVoice(s, 0.22f, 0.8f, 0.4f, Bell(NoteHz(96), 0.35f));
    Noise noise(89);
    AddNoise(s, 0.15f, 0.5f, 0.2f, 7000, 11000, 4.0f, {0.05f, 0.2f, 0.15f}, noise);
    AddReverb(s, 0.3f, 0.6f);
    Finish(s, 0.65f);
    return s;
}

// The burst series climbs the pentatonic scale from C5, one step per ball of the group.
Signal Combo(int index) {
    // Semitones above C for C, D, E, G and A. Every five steps move up an octave: index 7 gives 72
    // + 12 + 4 = 88, which is E6. The index must not be negative.
    const int scale[] = {0, 2, 4, 7, 9};
    const int note = 72 + 12 * (index / 5) + scale[index % 5];
    const float hz = NoteHz(float(note));
    Signal s;
    // Starts a fourth below the note and reaches it within 25 ms, so it bubbles but the scale step
    // is still heard clearly.
    Voice bloop = Sweep(hz * 0.75f, hz, 0.025f, {0.003f, 0.12f, 0.03f});
    bloop.harmonic2 = 0.12f;
    AddVoice(s, 0, 0.32f, 1.0f, bloop);
    Voice shine = Bell(hz * 2, 0.05f);
    shine.fmIndex = 0.8f;
    AddVoice(s, 0.005f, 0.2f, 0.18f, shine);
    Finish(s, 0.6f, 0.002f, 0.02f);
    return s;
}

// A baby bat's giggle: short voiced chirps with a bend and a flutter.
struct Chirp {
    // Start counts from the beginning of the giggle, not from the chirp before, so chirps can be
    // spaced or overlapped freely. Flutter becomes the vibrato depth.
    float start, length, fromHz, toHz, flutter;
};

Signal Giggle(std::initializer_list<Chirp> chirps) {
    Signal s;
    for (const Chirp& c : chirps) {
        // The bend takes 70 percent of the chirp, so a chirp of 0.1 s reaches its end pitch at
        // 0.07 s and holds it for the rest.
        Voice v = Sweep(c.fromHz, c.toHz, c.length * 0.7f, {0.008f, c.length * 0.8f, 0.02f});
        v.vibratoRate = 24;
        v.vibratoDepth = c.flutter;
        v.fmRatio = 1.0f;
        v.fmIndex = 0.5f;
        v.fmDecay = 0.2f;
        v.harmonic2 = 0.3f;
        AddVoice(s, c.start, c.length, 1.0f, v);
    }
    // Filter, reverb and Finish run once over all the chirps, so they share one tail and keep
    // their balance.
    LowPass(s, 7000);
    AddReverb(s, 0.15f, 0.4f);
    Finish(s, 0.6f, 0.003f, 0.02f);
    return s;
}

Signal Smile(int index) {
    // Any index from 3 up lands in the default case, so a larger kSmileVariants needs new cases
    // here or the last giggle repeats.
    switch (index) {
        case 0:  // "hee-hee"
            return Giggle({{0, 0.11f, 1100, 1500, 0.6f}, {0.15f, 0.12f, 1150, 1600, 0.6f}});
        case 1:  // "he-he-he", tumbling down
            return Giggle({{0, 0.08f, 1450, 1650, 0.5f},
                           {0.11f, 0.08f, 1300, 1500, 0.5f},
                           {0.22f, 0.1f, 1150, 1350, 0.5f}});
        case 2:  // "wheee!"
            return Giggle({{0, 0.36f, 900, 1800, 0.3f}});
        default:  // "chip-chip-trrr"
            return Giggle({{0, 0.06f, 1600, 1900, 0.2f},
                           {0.09f, 0.06f, 1600, 1900, 0.2f},
                           {0.2f, 0.22f, 1400, 1250, 1.0f}});
    }
}

}  // namespace

const std::vector<SoundRecipe>& SoundBank() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<SoundRecipe> bank = [] {
        std::vector<SoundRecipe> b = {
            {"Sounds/ButtonClick", ButtonClick}, {"Sounds/DialogAlert", DialogAlert},
            {"Sounds/ReadyBall", ReadyBall},     {"Sounds/ShootBall", ShootBall},
            {"Sounds/BallChange", BallChange},   {"Sounds/BallDevour", BallDevour},
            {"Sounds/BallBreak", BallBreak},     {"Sounds/BallFuse", BallFuse},
            {"Sounds/Complite", Complite},       {"Sounds/Failure", Failure},
            {"Sounds/GameOver", GameOver},       {"Sounds/GameFailure", GameFailure},
            {"Sounds/NiceEffect", NiceEffect},   {"Sounds/PerfactEffect", PerfactEffect},
            {"Sounds/FallDestory", FallDestory}, {"Sounds/BallBlast", BallBlast},
            {"Sounds/BoosterUse", BoosterUse},
        };
        // Paths count from 1 and indices from 0: "Sounds/BallCombo/1" is Combo(0). The lambda must
        // capture i by value, because it is called after the loop is over.
        for (int i = 0; i < kComboVariants; ++i)
            b.push_back({"Sounds/BallCombo/" + std::to_string(i + 1), [i] { return Combo(i); }});
        for (int i = 0; i < kSmileVariants; ++i)
            b.push_back({"Sounds/BabySmile/" + std::to_string(i + 1), [i] { return Smile(i); }});
        return b;
    }();
    return bank;
}
