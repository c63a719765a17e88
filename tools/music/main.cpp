// roost_music: the two steps around the synthesiser that make a music loop from its score.
//   roost_music midi SCORE OUT.mid          writes the loop as MIDI, with a silent tail
//   roost_music loop SCORE RENDER.wav OUT.ogg [OUT.wav]
//                                           folds the rendered tail into the start, levels
//                                           the loop and encodes it (and writes a WAV copy)
// fluidsynth renders OUT.mid to RENDER.wav in between.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/music/Loop.h"
#include "tools/music/Score.h"

namespace {

// Long enough for the softest release and the reverb of the sound font to die away.
constexpr double kTailSeconds = 6.0;

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s midi SCORE OUT.mid\n"
                 "       %s loop SCORE RENDER.wav OUT.ogg [OUT.wav]\n",
                 self, self);
    return 2;
}

bool LoadScore(const std::string& file, score::Song& song) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "roost_music: cannot read %s\n", file.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!score::Parse(text.str(), song, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage(argv[0]);
    const std::string mode = argv[1];
    score::Song song;
    std::string error;
    if (mode == "midi" && argc == 4) {
        if (!LoadScore(argv[2], song)) return 1;
        if (!score::WriteMidi(song, kTailSeconds, argv[3], error)) {
            std::fprintf(stderr, "roost_music: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "loop" && (argc == 5 || argc == 6)) {
        if (!LoadScore(argv[2], song)) return 1;
        wav::Audio render, looped;
        if (!wav::Read(argv[3], render, error) ||
            !loop::Fold(render, song.LoopFrames(render.sampleRate), looped, error)) {
            std::fprintf(stderr, "roost_music: %s\n", error.c_str());
            return 1;
        }
        // About -20 dBFS: the effects (peaks near -3 dBFS) stay on top of the music.
        loop::Level(looped, 0.1f, 0.8f);
        if (!loop::WriteOggVorbis(looped, 0.4f, argv[4], error) ||
            (argc == 6 && !wav::Write(argv[5], looped))) {
            std::fprintf(stderr, "roost_music: %s\n",
                         error.empty() ? "cannot write the WAV copy" : error.c_str());
            return 1;
        }
        return 0;
    }
    return Usage(argv[0]);
}
