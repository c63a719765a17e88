// roost_sound: writes every sound effect of the game as 16-bit 44.1 kHz mono WAV, or with --ogg
// as Ogg Vorbis (the web page's download, where an eighth of the size matters more than the
// decoding).
//   roost_sound [--ogg] OUTPUT_DIR [STAMP_FILE]
// Files land at OUTPUT_DIR/<asset path>.wav (.ogg); the stamp is touched when all were written,
// so the build knows the set is complete.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sound/SoundBank.h"
#include "tools/sound/Wav.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool ogg = !args.empty() && args.front() == "--ogg";
    if (ogg) args.erase(args.begin());
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: %s [--ogg] OUTPUT_DIR [STAMP_FILE]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = args[0];
    for (const SoundRecipe& recipe : SoundBank()) {
        const std::filesystem::path file = root / (recipe.path + (ogg ? ".ogg" : ".wav"));
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        wav::Audio audio;
        audio.sampleRate = synth::kRate;
        audio.channels = 1;
        audio.samples = recipe.make();
        const bool written =
            !audio.samples.empty() && (ogg ? wav::WriteVorbis(file.string(), audio, kOggQuality)
                                           : wav::Write(file.string(), audio));
        if (!written) {
            std::fprintf(stderr, "roost_sound: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    if (args.size() == 2) {
        std::ofstream stamp(args[1], std::ios::trunc);
        stamp << SoundBank().size() << " sounds\n";
        if (!stamp) {
            std::fprintf(stderr, "roost_sound: cannot write %s\n", args[1].c_str());
            return 1;
        }
    }
    return 0;
}
