/*
 * Reads a line-based score into a Song of notes at absolute ticks and writes that Song as a
 * one-track MIDI file. Parse takes the lines in order and hands each to the function for its kind;
 * all of them share one Parser, which holds the chords and phrases met so far and the Song being
 * filled. Order therefore matters: bars come before any musical line, a voice before its use,
 * chords before the patterns over them and phrases before the melodies that quote them. The first
 * failure ends parsing with its line number in the error text.
 */
#include "tools/music/Score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace score {

namespace {

// Covers the ticks from start up to but not including end. Chords appends these back to back, so
// the list is in time order and has no gaps before its last end.
struct Chord {
    int64_t start = 0;
    int64_t end = 0;
    int root = 0;            // pitch class, 0 = C
    std::vector<int> tones;  // semitones above the root, ascending, starting with 0
    std::string name;
};

// Holds references to the caller's song and error text, so it must not outlive them.
struct Parser {
    Parser(Song& s, std::string& e) : song(s), error(e) {}
    Song& song;
    std::string& error;
    int line = 0;
    std::vector<Chord> chords;
    // Tokens are kept unexpanded and looked up when a melody uses them, so a phrase may name one
    // defined further down, as long as both precede the melody.
    std::map<std::string, std::vector<std::string>> phrases;

    // Returns false so that callers can report and leave in one statement.
    bool Fail(const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }
};

std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string token;
    while (in >> token)
        out.push_back(token);
    return out;
}

// The whole text must be a number: "12x" is refused because only two of its three characters were
// used. Empty and overflowing text makes stoi throw, which also counts as a refusal. out may have
// changed even when the result is false.
bool ToInt(const std::string& s, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// A number of beats: "1", ".5", "1.5" or a fraction such as "1/3" (triplets).
bool ToBeats(const std::string& s, double& out) {
    // In "1/3" the slash is at 1, so one character must be used before it and one after it. Zero
    // and negative results are refused; Parse relies on that too when it reads tempo, meter and
    // bars.
    try {
        const auto slash = s.find('/');
        size_t used = 0;
        if (slash != std::string::npos) {
            const double a = std::stod(s.substr(0, slash), &used);
            if (used != slash) return false;
            const double b = std::stod(s.substr(slash + 1), &used);
            if (used != s.size() - slash - 1 || b == 0) return false;
            out = a / b;
        } else {
            out = std::stod(s, &used);
            if (used != s.size()) return false;
        }
        return out > 0;
    } catch (...) {
        return false;
    }
}

int64_t BeatsToTicks(double beats) {
    // Rounded rather than cut off, because a fraction such as 1/3 is inexact and its product could
    // fall just below a whole tick.
    return int64_t(std::llround(beats * kTicksPerBeat));
}

// Knows lower-case letters only, so melody notes must be written that way; ParseChord lowers its
// letter first.
int PitchClass(char letter) {
    switch (letter) {
        case 'c':
            return 0;
        case 'd':
            return 2;
        case 'e':
            return 4;
        case 'f':
            return 5;
        case 'g':
            return 7;
        case 'a':
            return 9;
        case 'b':
            return 11;
        default:
            return -1;
    }
}

// "C", "F#m", "Bbmaj7", "Gm7", "Dsus4", "Am+F" is split by the caller.
bool ParseChord(const std::string& symbol, Chord& chord) {
    if (symbol.empty()) return false;
    int pc = PitchClass(char(std::tolower(symbol[0])));
    if (pc < 0 || !std::isupper(static_cast<unsigned char>(symbol[0]))) return false;
    size_t i = 1;
    if (i < symbol.size() && symbol[i] == '#')
        pc += 1, ++i;
    else if (i < symbol.size() && symbol[i] == 'b')
        pc += 11, ++i;
    // The rest of the symbol must match one of these exactly. In add9 the last tone is 14, a ninth
    // above the root, so the list still ascends.
    static const std::map<std::string, std::vector<int>> qualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},    {"sus2", {0, 2, 7}},   {"sus4", {0, 5, 7}},
        {"add9", {0, 4, 7, 14}}, {"dim", {0, 3, 6}},    {"aug", {0, 4, 8}},
    };
    const auto q = qualities.find(symbol.substr(i));
    if (q == qualities.end()) return false;
    chord.root = pc % 12;
    chord.tones = q->second;
    chord.name = symbol;
    return true;
}

// "key value" pairs after the fixed words of a line, up to the ':' that starts the tokens.
bool Options(Parser& p, const std::vector<std::string>& words, size_t from,
             std::map<std::string, std::string>& out) {
    // Words are taken two at a time; a key given twice keeps its last value.
    for (size_t i = from; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return p.Fail("\"" + words[i] + "\" needs a value");
        out[words[i]] = words[i + 1];
    }
    return true;
}

// The result points into song.voices and holds only until another voice is added, so callers use
// it within one line of the score.
const Voice* FindVoice(const Song& song, const std::string& name) {
    for (const Voice& v : song.voices)
        if (v.name == name) return &v;
    return nullptr;
}

// Bars count from 1 and both ends are included. A single number such as "5" gives first and last
// the same value.
bool ParseBars(Parser& p, const std::string& text, int& first, int& last) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ToInt(text, first)) return p.Fail("bad bar range \"" + text + "\"");
        last = first;
    } else if (!ToInt(text.substr(0, dash), first) || !ToInt(text.substr(dash + 1), last)) {
        return p.Fail("bad bar range \"" + text + "\"");
    }
    if (first < 1 || last < first || last > p.song.bars)
        return p.Fail("bars " + text + " lie outside the loop's 1-" + std::to_string(p.song.bars));
    return true;
}

// Slight, repeatable variation of loudness so repeated patterns do not sound mechanical.
int Humanise(int velocity, int64_t tick, int key) {
    // The hash depends on tick and key alone, so the same score gives the same loudness on each
    // run.
    uint32_t h = uint32_t(tick * 2654435761u) ^ uint32_t(key * 40503u);
    h ^= h >> 13;
    // The remainder is 0 to 8, which makes the change -4 to 4.
    const int delta = int(h % 9) - 4;
    // The floor is 1 because MIDI reads a note-on with velocity 0 as a note-off.
    return std::clamp(velocity + delta, 1, 127);
}

// Returns null past the last chord. Pattern compares these pointers to notice a change, so two
// neighbouring chords with the same name still count as different.
const Chord* ChordAt(const Parser& p, int64_t tick) {
    for (const Chord& c : p.chords)
        if (tick >= c.start && tick < c.end) return &c;
    return nullptr;
}

// A chord tone "3", "1'" (an octave up), "2," (an octave down) to a MIDI key.
bool ToneKey(const std::string& token, size_t& i, const Chord& chord, int octave, int& key) {
    if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return false;
    // Tone "1" becomes index 0, and "0" is refused.
    const int index = token[i++] - '1';
    if (index < 0) return false;
    int shift = 0;
    while (i < token.size() && (token[i] == '\'' || token[i] == ','))
        shift += token[i++] == '\'' ? 12 : -12;
    const int n = int(chord.tones.size());
    // Tones beyond the chord's last one wrap round an octave higher. Over G in octave 4, tone "4"
    // has index 3 of 3 tones: 12 * 5 + 7 + 0 + 12 = 79. Over G7 the same token is the seventh: 60
    // + 7 + 10 = 77.
    key =
        12 * (octave + 1) + chord.root + chord.tones[size_t(index % n)] + 12 * (index / n) + shift;
    return key >= 0 && key <= 127;
}

bool Chords(Parser& p, const std::vector<std::string>& words) {
    for (size_t w = 1; w < words.size(); ++w) {
        // Bar lines here are for the reader only; each other word fills one bar.
        if (words[w] == "|") continue;
        std::vector<std::string> parts;
        std::string symbol = words[w];
        for (size_t plus; (plus = symbol.find('+')) != std::string::npos;) {
            parts.push_back(symbol.substr(0, plus));
            symbol = symbol.substr(plus + 1);
        }
        parts.push_back(symbol);
        // Picks up where the previous chord ended, so several chords lines continue one another.
        const int64_t barStart = p.chords.empty() ? 0 : p.chords.back().end;
        const int64_t each = p.song.TicksPerBar() / int64_t(parts.size());
        for (size_t k = 0; k < parts.size(); ++k) {
            Chord c;
            if (!ParseChord(parts[k], c)) return p.Fail("unknown chord \"" + parts[k] + "\"");
            c.start = barStart + each * int64_t(k);
            // The last chord takes what the division left over, so the next bar starts on time. A
            // bar of 1000 ticks split in three would give 0-333, 333-666 and 666-1000.
            c.end = k + 1 == parts.size() ? barStart + p.song.TicksPerBar() : c.start + each;
            p.chords.push_back(c);
        }
    }
    // Only too many chords is an error here. Too few shows up when a pattern reaches a tick
    // without a chord.
    if (!p.chords.empty() && p.chords.back().end > p.song.LoopTicks())
        return p.Fail("more chords than the loop has bars");
    return true;
}

// The common start of pattern and drum lines: "KIND VOICE bars A-B key value ...".
bool BarsLine(Parser& p, const std::vector<std::string>& head, const std::string& form,
              const Voice*& voice, int& first, int& last, std::map<std::string, std::string>& opt) {
    if (head.size() < 4 || head[2] != "bars") return p.Fail("expected: " + form);
    voice = FindVoice(p.song, head[1]);
    if (!voice) return p.Fail("unknown voice \"" + head[1] + "\"");
    return ParseBars(p, head[3], first, last) && Options(p, head, 4, opt);
}

bool Pattern(Parser& p, const std::vector<std::string>& head,
             const std::vector<std::string>& tokens) {
    const Voice* voice;
    int first, last;
    std::map<std::string, std::string> opt;
    if (!BarsLine(p, head, "pattern VOICE bars A-B ... : steps", voice, first, last, opt))
        return false;
    int octave = 4, velocity = 80;
    double step = 1;
    if (opt.count("octave") && !ToInt(opt["octave"], octave)) return p.Fail("bad octave");
    if (opt.count("velocity") && !ToInt(opt["velocity"], velocity)) return p.Fail("bad velocity");
    if (opt.count("step") && !ToBeats(opt["step"], step)) return p.Fail("bad step");
    if (tokens.empty()) return p.Fail("a pattern needs steps after ':'");

    // The tokens repeat from the first bar of the range until its end, whatever their number:
    // three tokens over eight steps play as 1 2 3 1 2 3 1 2.
    const int64_t stepTicks = BeatsToTicks(step);
    // Bars 3-4 run from the end of bar 2 to the end of bar 4, because first counts from 1 and last
    // is included.
    const int64_t begin = (first - 1) * p.song.TicksPerBar();
    const int64_t end = last * p.song.TicksPerBar();
    // Indices rather than pointers, because song.notes may move its contents as it grows.
    std::vector<size_t> sounding;  // indices into song.notes of the notes being held
    const Chord* heldChord = nullptr;
    std::vector<std::string> heldTones;
    for (int64_t t = begin, k = 0; t < end; t += stepTicks, ++k) {
        const std::string& tok = tokens[size_t(k) % tokens.size()];
        const Chord* chord = ChordAt(p, t);
        if (!chord)
            return p.Fail("no chord at bar " + std::to_string(t / p.song.TicksPerBar() + 1));
        // The last step is cut short when the range is not a whole number of steps.
        const int64_t len = std::min(stepTicks, end - t);
        if (tok == ".") {
            sounding.clear();
            continue;
        }
        std::vector<std::string> tones;
        bool accent = false;
        if (tok == "-") {
            // Under the same chord the held notes just grow, and no new notes are added.
            if (chord == heldChord) {
                for (size_t n : sounding)
                    p.song.notes[n].length += len;
                continue;
            }
            // Held tones are kept as tokens, not keys, so they are read again in the new chord:
            // "1" held from C into G is struck again as G.
            tones = heldTones;  // the chord changed under a held note: strike its new tones
        } else {
            std::string body = tok;
            // The accent mark comes off first because it stands outside the brackets, as in
            // "[135]!".
            if (!body.empty() && body.back() == '!') accent = true, body.pop_back();
            if (body.size() > 2 && body.front() == '[' && body.back() == ']')
                body = body.substr(1, body.size() - 2);
            // Cuts the step into single tones, each with its octave marks: "13'5" gives "1", "3'"
            // and "5". Brackets make no difference to the result.
            for (size_t i = 0; i < body.size();) {
                size_t j = i + 1;
                while (j < body.size() && (body[j] == '\'' || body[j] == ','))
                    ++j;
                tones.push_back(body.substr(i, j - i));
                i = j;
            }
        }
        sounding.clear();
        for (const std::string& tone : tones) {
            size_t i = 0;
            int key;
            // ToneKey stops at the first character it does not know, so the whole tone must have
            // been used up.
            if (!ToneKey(tone, i, *chord, octave, key) || i != tone.size())
                return p.Fail("bad step \"" + tok +
                              "\" (chord tones are 1-9, with ' or , for octaves)");
            Note n{t, len, voice->channel, key, Humanise(velocity + (accent ? 18 : 0), t, key)};
            sounding.push_back(p.song.notes.size());
            p.song.notes.push_back(n);
        }
        heldChord = chord;
        heldTones = tones;
    }
    return true;
}

bool Drum(Parser& p, const std::vector<std::string>& head, const std::vector<std::string>& tokens) {
    const Voice* voice;
    int first, last;
    std::map<std::string, std::string> opt;
    if (!BarsLine(p, head, "drum VOICE bars A-B note N ... : hits", voice, first, last, opt))
        return false;
    // There is no default key: -1 marks it as missing, and the check below demands one. Unlike a
    // pattern, a drum line needs no chords.
    int note = -1, velocity = 80;
    double step = 0.5;
    if (!opt.count("note") || !ToInt(opt["note"], note) || note < 0 || note > 127)
        return p.Fail("a drum line needs \"note N\" (a General MIDI percussion key)");
    if (opt.count("velocity") && !ToInt(opt["velocity"], velocity)) return p.Fail("bad velocity");
    if (opt.count("step") && !ToBeats(opt["step"], step)) return p.Fail("bad step");
    if (tokens.empty()) return p.Fail("a drum line needs hits after ':'");
    const int64_t stepTicks = BeatsToTicks(step);
    const int64_t end = last * p.song.TicksPerBar();
    for (int64_t t = (first - 1) * p.song.TicksPerBar(), k = 0; t < end; t += stepTicks, ++k) {
        const std::string& tok = tokens[size_t(k) % tokens.size()];
        int v;
        if (tok == ".") continue;
        // With the default velocity of 80, x is 80, X is 105 and o is 55, before Humanise moves
        // each by up to 4.
        if (tok == "x")
            v = velocity;
        else if (tok == "X")
            v = velocity + 25;
        else if (tok == "o")
            v = velocity - 25;
        else
            return p.Fail("bad hit \"" + tok +
                          "\" (x, X for an accent, o for a ghost, . for rest)");
        p.song.notes.push_back(
            {t, std::min(stepTicks, end - t), voice->channel, note, Humanise(v, t, note)});
    }
    return true;
}

// Replaces each "@name" by the tokens of that phrase, recursively, and appends everything else
// unchanged.
bool Expand(Parser& p, const std::vector<std::string>& tokens, std::vector<std::string>& out,
            int depth) {
    // A phrase that uses itself would recurse without end. Melody starts at 0, so eight levels of
    // phrases are allowed.
    if (depth > 8) return p.Fail("phrases nest too deeply (a phrase that uses itself?)");
    for (const std::string& tok : tokens) {
        if (tok.size() > 1 && tok[0] == '@') {
            const auto it = p.phrases.find(tok.substr(1));
            if (it == p.phrases.end()) return p.Fail("unknown phrase \"" + tok + "\"");
            if (!Expand(p, it->second, out, depth + 1)) return false;
        } else {
            out.push_back(tok);
        }
    }
    return true;
}

bool Melody(Parser& p, const std::vector<std::string>& head, const std::vector<std::string>& raw) {
    if (head.size() < 4 || head[2] != "bar")
        return p.Fail("expected: melody VOICE bar N ... : notes");
    const Voice* voice = FindVoice(p.song, head[1]);
    if (!voice) return p.Fail("unknown voice \"" + head[1] + "\"");
    int bar;
    if (!ToInt(head[3], bar) || bar < 1 || bar > p.song.bars)
        return p.Fail("bad bar \"" + head[3] + "\"");
    std::map<std::string, std::string> opt;
    if (!Options(p, head, 4, opt)) return false;
    int velocity = 90, transpose = 0;
    if (opt.count("velocity") && !ToInt(opt["velocity"], velocity)) return p.Fail("bad velocity");
    if (opt.count("transpose") && !ToInt(opt["transpose"], transpose))
        return p.Fail("bad transpose");
    std::vector<std::string> tokens;
    if (!Expand(p, raw, tokens, 0)) return false;

    int64_t t = (bar - 1) * p.song.TicksPerBar();
    // A length stays in force until another is given: in "c4:2 d4" both notes last two beats.
    double beats = 1;
    long last = -1;  // index of the last note, for ties
    for (const std::string& tok : tokens) {
        if (tok == "|") {
            // A bar line takes no time; it only checks that the lengths so far add up to whole
            // bars.
            if (t % p.song.TicksPerBar() != 0)
                return p.Fail("bar line at beat " +
                              std::to_string(double(t % p.song.TicksPerBar()) / kTicksPerBeat) +
                              " of bar " + std::to_string(t / p.song.TicksPerBar() + 1) +
                              ", not on a bar's start");
            continue;
        }
        std::string body = tok;
        const auto colon = body.find(':');
        if (colon != std::string::npos) {
            if (!ToBeats(body.substr(colon + 1), beats))
                return p.Fail("bad length in \"" + tok + "\"");
            body = body.substr(0, colon);
        }
        const int64_t len = BeatsToTicks(beats);
        bool accent = false;
        if (!body.empty() && body.back() == '!') accent = true, body.pop_back();
        if (body == "r") {
            // Forgetting the last note makes a tie straight after a rest an error. A bar line
            // leaves it alone, so ties may cross bars.
            last = -1;
        } else if (body == "-") {
            if (last < 0) return p.Fail("a tie \"-\" needs a note before it");
            p.song.notes[size_t(last)].length += len;
        } else {
            // The first letter is always the note name, and a "b" after it is a flat: "bb3" is 12
            // * 4 + 11 - 1 = 58.
            const int pc = body.empty() ? -1 : PitchClass(body[0]);
            size_t i = 1;
            int alter = 0;
            if (i < body.size() && body[i] == '#')
                alter = 1, ++i;
            else if (i < body.size() && body[i] == 'b')
                alter = -1, ++i;
            int octave;
            if (pc < 0 || !ToInt(body.substr(i), octave)) return p.Fail("bad note \"" + tok + "\"");
            // Octave 4 starts at middle C, so "c4" is 60 and "c-1" is 0.
            const int key = 12 * (octave + 1) + pc + alter + transpose;
            if (key < 0 || key > 127) return p.Fail("note \"" + tok + "\" is out of range");
            last = long(p.song.notes.size());
            p.song.notes.push_back(
                {t, len, voice->channel, key, Humanise(velocity + (accent ? 15 : 0), t, key)});
        }
        t += len;
        // Ending exactly on the loop's end is allowed. Held notes are covered too, since ties
        // advance t as well.
        if (t > p.song.LoopTicks()) return p.Fail("the melody runs past the end of the loop");
    }
    return true;
}

}  // namespace

int64_t Song::LoopFrames(int rate) const {
    // Rounded once for the whole loop, so no error builds up per bar. 32 bars of 4 beats at 120
    // beats a minute last 64 seconds, or 2822400 frames at 44100 Hz.
    const double seconds = double(bars) * beatsPerBar * 60.0 / tempo;
    return int64_t(std::llround(seconds * rate));
}

bool Parse(const std::string& text, Song& song, std::string& error) {
    // Clears anything left from an earlier call; after a failure the song holds what was read up
    // to that point.
    song = Song{};
    Parser p(song, error);
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        ++p.line;
        const auto hash = raw.find('#');
        std::string content = raw.substr(0, hash);
        std::vector<std::string> tokens;
        // The separator needs a space on both sides, so the colon in a note such as "c4:2" does
        // not split the line.
        const auto colon = content.find(" : ");
        if (colon != std::string::npos) {
            tokens = Split(content.substr(colon + 3));
            content = content.substr(0, colon);
        }
        const std::vector<std::string> words = Split(content);
        // Empty lines are skipped but still counted, so that error messages give the right line.
        if (words.empty()) continue;
        const std::string& kind = words[0];
        const bool sized = song.bars > 0;
        if (kind != "tempo" && kind != "meter" && kind != "bars" && kind != "voice" && !sized)
            return p.Fail("\"bars\" must come before \"" + kind + "\"");
        if (kind == "tempo" || kind == "meter" || kind == "bars") {
            double v = 0;
            if (words.size() != 2 || !ToBeats(words[1], v))
                return p.Fail("expected: " + kind + " NUMBER");
            if (kind == "tempo")
                song.tempo = v;
            else if (kind == "meter")
                song.beatsPerBar = int(v);
            else
                song.bars = int(v);
        } else if (kind == "voice") {
            if (words.size() < 2) return p.Fail("expected: voice NAME channel C program P ...");
            std::map<std::string, std::string> opt;
            if (!Options(p, words, 2, opt)) return false;
            Voice v;
            v.name = words[1];
            // Each option name is paired with the field it sets, so an option that is not given
            // leaves the default of Voice in place.
            const std::pair<const char*, int*> fields[] = {
                {"channel", &v.channel}, {"program", &v.program}, {"volume", &v.volume},
                {"pan", &v.pan},         {"reverb", &v.reverb},   {"chorus", &v.chorus}};
            for (auto [name, field] : fields)
                if (opt.count(name) && !ToInt(opt[name], *field))
                    return p.Fail(std::string("bad ") + name);
            // WriteMidi puts the channel into the low four bits of each status byte, where a
            // larger number would change the kind of message.
            if (v.channel < 0 || v.channel > 15)
                return p.Fail("channel must be 0-15 (9 is percussion)");
            if (FindVoice(song, v.name))
                return p.Fail("voice \"" + v.name + "\" is declared twice");
            song.voices.push_back(v);
        } else if (kind == "chords") {
            if (!Chords(p, words)) return false;
        } else if (kind == "phrase") {
            if (words.size() != 2 || tokens.empty()) return p.Fail("expected: phrase NAME : notes");
            p.phrases[words[1]] = tokens;
        } else if (kind == "pattern") {
            if (!Pattern(p, words, tokens)) return false;
        } else if (kind == "drum") {
            if (!Drum(p, words, tokens)) return false;
        } else if (kind == "melody") {
            if (!Melody(p, words, tokens)) return false;
        } else {
            return p.Fail("unknown line \"" + kind + "\"");
        }
    }
    if (song.bars <= 0) return p.Fail("the score has no \"bars\"");
    if (song.tempo <= 0 || song.beatsPerBar <= 0) return p.Fail("tempo and meter must be positive");
    if (p.chords.empty() && song.notes.empty()) return p.Fail("the score has no notes");
    return true;
}

namespace {

// MIDI's variable-length numbers hold seven bits a byte, highest group first, with the top bit set
// on all but the last. The groups are made lowest first and then written backwards: 200 becomes
// 0x48 and 0x81, written as 81 48. Five bytes are enough for 32 bits.
void PutVarLen(std::string& out, uint32_t v) {
    char buf[5];
    int n = 0;
    buf[n++] = char(v & 0x7f);
    while (v >>= 7)
        buf[n++] = char((v & 0x7f) | 0x80);
    while (n--)
        out.push_back(buf[n]);
}

// Writes the lowest `bytes` bytes of v, highest first, as MIDI files expect.
void PutBE(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

}  // namespace

bool WriteMidi(const Song& song, double tailSeconds, const std::string& file, std::string& error) {
    struct Event {
        int64_t tick;
        int order;  // at one tick: set-up, then note-offs, then note-ons
        std::string bytes;
    };
    std::vector<Event> events;
    for (const Voice& v : song.voices) {
        const char ch = char(v.channel);
        // Channel 9 is percussion, where the key chooses the instrument, so no program is sent.
        if (v.channel != 9) events.push_back({0, 0, {char(0xC0 | ch), char(v.program)}});
        const std::pair<int, int> controls[] = {
            {7, v.volume}, {10, v.pan}, {91, v.reverb}, {93, v.chorus}};
        // Data bytes must keep their top bit clear, so the values are held to 0-127.
        for (auto [cc, value] : controls)
            events.push_back({0, 0, {char(0xB0 | ch), char(cc), char(std::clamp(value, 0, 127))}});
    }
    for (const Note& n : song.notes) {
        events.push_back({n.tick, 2, {char(0x90 | n.channel), char(n.key), char(n.velocity)}});
        // Note-offs sort before note-ons at the same tick; otherwise a repeated key would be
        // silenced by the end of the note before it.
        events.push_back({n.tick + n.length, 1, {char(0x80 | n.channel), char(n.key), char(0)}});
    }
    // Something to play at the end of the tail, so the renderer does not stop at the last note.
    const int64_t tailTicks = int64_t(tailSeconds * song.tempo / 60.0 * kTicksPerBeat);
    // The tail is turned from seconds into ticks at the song's tempo: 2 seconds at 90 beats a
    // minute are 3 beats.
    events.push_back({song.LoopTicks() + tailTicks, 3, {char(0xB0), char(110), char(0)}});
    // Stability keeps each voice's set-up events in the order they were added.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    std::string track;
    PutVarLen(track, 0);
    track += "\xFF\x51\x03";
    // The tempo is stored as microseconds per beat in three bytes: 120 beats a minute give 500000,
    // or 07 A1 20.
    PutBE(track, uint32_t(std::llround(60000000.0 / song.tempo)), 3);
    int64_t now = 0;
    for (const Event& e : events) {
        // Each event stores the time since the one before it, which the sort keeps from going
        // negative.
        PutVarLen(track, uint32_t(e.tick - now));
        now = e.tick;
        track += e.bytes;
    }
    PutVarLen(track, 0);
    // The length is given because the text holds a zero byte, where a plain C string would end.
    track += std::string("\xFF\x2F\x00", 3);

    std::string out = "MThd";
    PutBE(out, 6, 4);
    PutBE(out, 0, 2);  // format 0
    PutBE(out, 1, 2);
    PutBE(out, kTicksPerBeat, 2);
    out += "MTrk";
    // The chunk's length comes before its data, which is why the track is built in full first.
    PutBE(out, uint32_t(track.size()), 4);
    out += track;
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), std::streamsize(out.size()));
    // A file that could not be opened also leaves the stream failed, so this check covers both
    // opening and writing.
    if (!f) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace score
