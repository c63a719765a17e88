#pragma once
// The text score of a music loop and what it turns into: timed MIDI notes and controller
// settings. The format is described in tools/music/README.md; a score names its tempo and
// length in bars, its voices (General MIDI programs), the chord of each bar, accompaniment
// patterns played over those chords, drum lines and written-out melodies.

#include <cstdint>
#include <string>
#include <vector>

namespace score {

constexpr int kTicksPerBeat = 480;

struct Note {
    int64_t tick = 0;    // start
    int64_t length = 0;  // in ticks
    int channel = 0;
    int key = 60;  // MIDI note number
    int velocity = 90;
};

struct Voice {
    std::string name;
    int channel = 0;
    int program = 0;
    int volume = 100;  // controller 7
    int pan = 64;      // controller 10
    int reverb = 40;   // controller 91
    int chorus = 0;    // controller 93
};

struct Song {
    double tempo = 100;  // beats per minute (a beat is a quarter note)
    int beatsPerBar = 4;
    int bars = 0;  // length of the loop
    std::vector<Voice> voices;
    std::vector<Note> notes;

    int64_t TicksPerBar() const { return int64_t(beatsPerBar) * kTicksPerBeat; }
    int64_t LoopTicks() const { return TicksPerBar() * bars; }
    // Loop length in samples at `rate`, rounded to the nearest sample.
    int64_t LoopFrames(int rate) const;
};

// Parses a score. On failure returns false and puts "line N: what is wrong" into `error`.
bool Parse(const std::string& text, Song& song, std::string& error);

// Writes a standard MIDI file (format 0) of the loop, followed by `tailSeconds` of silence
// so a renderer keeps playing while the last notes and the reverb die away.
bool WriteMidi(const Song& song, double tailSeconds, const std::string& file, std::string& error);

}  // namespace score
