// roost_sound: writes every sound effect of the game as 16-bit 44.1 kHz mono WAV.
//   roost_sound OUTPUT_DIR [STAMP_FILE]
// Files land at OUTPUT_DIR/<asset path>.wav; the stamp is touched when all were written, so the
// build knows the set is complete.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sound/SoundBank.h"
#include "tools/sound/Wav.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [STAMP_FILE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const SoundRecipe& recipe : SoundBank()) {
        const std::filesystem::path file = root / (recipe.path + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        wav::Audio audio;
        audio.sampleRate = synth::kRate;
        audio.channels = 1;
        audio.samples = recipe.make();
        if (audio.samples.empty() || !wav::Write(file.string(), audio)) {
            std::fprintf(stderr, "roost_sound: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    if (argc == 3) {
        std::ofstream stamp(argv[2], std::ios::trunc);
        stamp << SoundBank().size() << " sounds\n";
        if (!stamp) {
            std::fprintf(stderr, "roost_sound: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
