// The music tool: reading a score into notes, the errors a composer sees, and folding a
// rendered tail back onto the start of the loop.
#ifdef ROOST_CONTENT_TOOLS
#include <gtest/gtest.h>

#include <string>

#include "tools/music/Loop.h"
#include "tools/music/Score.h"

namespace {

constexpr int64_t kBeat = score::kTicksPerBeat;

std::string Header(const std::string& rest) {
    return "tempo 120\nmeter 4\nbars 2\nvoice keys channel 1 program 0\nvoice lead channel 0 "
           "program 73\n" +
           rest;
}

TEST(Score, PatternsFollowTheChordOfEachStep) {
    score::Song song;
    std::string error;
    // Half a bar of C, half of G; a held chord tone is struck again when the chord changes.
    ASSERT_TRUE(score::Parse(
        Header("chords C+G Am\npattern keys bars 1 octave 4 step 1 : 1 - - 3'\n"), song, error))
        << error;
    ASSERT_EQ(song.notes.size(), 3u);
    EXPECT_EQ(song.notes[0].key, 60);  // C4, held over beat 2
    EXPECT_EQ(song.notes[0].length, 2 * kBeat);
    EXPECT_EQ(song.notes[1].key, 67);  // G4: the root again, of the new chord
    EXPECT_EQ(song.notes[1].tick, 2 * kBeat);
    EXPECT_EQ(song.notes[2].key, 86);  // the fifth of G, an octave up: D6
    EXPECT_EQ(song.LoopTicks(), 8 * kBeat);
    EXPECT_EQ(song.LoopFrames(44100), 176400);  // 4 s at 120 beats a minute
}

TEST(Score, MelodiesExpandPhrasesAndTies) {
    score::Song song;
    std::string error;
    ASSERT_TRUE(
        score::Parse(Header("phrase up : c5:1 e5 g5 - |\nmelody lead bar 2 : @up\n"), song, error))
        << error;
    ASSERT_EQ(song.notes.size(), 3u);
    EXPECT_EQ(song.notes[0].tick, 4 * kBeat);
    EXPECT_EQ(song.notes[0].key, 72);
    EXPECT_EQ(song.notes[2].key, 79);
    EXPECT_EQ(song.notes[2].length, 2 * kBeat);
}

TEST(Score, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"melody lead bar 1 : c5:3 |", "line 6: bar line at beat 3"},
        {"melody lead bar 2 : c5:4 d5:1", "line 6: the melody runs past the end of the loop"},
        {"chords C Hm", "line 6: unknown chord \"Hm\""},
        {"chords C G A", "line 6: more chords than the loop has bars"},
        {"pattern bass bars 1 : 1", "line 6: unknown voice \"bass\""},
        {"chords C G\npattern keys bars 1-3 : 1", "line 7: bars 1-3 lie outside"},
        {"melody lead bar 1 : @missing", "line 6: unknown phrase \"@missing\""},
        {"drum keys bars 1 : x", "line 6: a drum line needs \"note N\""},
    };
    for (const auto& c : cases) {
        score::Song song;
        std::string error;
        EXPECT_FALSE(score::Parse(Header(c.text), song, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(Loop, TheTailSoundsOverTheStart) {
    wav::Audio render;
    render.channels = 1;
    render.samples = {1, 2, 3, 4, 5, 0.5f, 0.25f};  // a loop of 5 frames and 2 of tail
    wav::Audio looped;
    std::string error;
    ASSERT_TRUE(loop::Fold(render, 5, looped, error)) << error;
    EXPECT_EQ(looped.samples, (std::vector<float>{1.5f, 2.25f, 3, 4, 5}));
    EXPECT_FALSE(loop::Fold(render, 8, looped, error));  // shorter than the loop
    EXPECT_NE(error.find("the loop needs 8"), std::string::npos);
}

}  // namespace
#endif
