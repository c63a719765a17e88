// roost_leveldesign: designs levels from a seed and the difficulty curve, settles each with the
// automated player and writes the records. See README.md.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "tools/autoplay/RunAutoplay.h"
#include "tools/leveldesign/LevelTuner.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: roost_leveldesign [--seed S] [--from N] [--to N] [--out DIR]\n"
                 "  designs levels N (11 to 110 by default) and writes DIR/<n>.json\n");
    return 2;
}

bool ReadInt(const char* text, long lo, long hi, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= lo && value <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    long seed = 2026, from = 11, to = 110;
    std::filesystem::path out = "assets/Level";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            if (!ReadInt(argv[++i], 0, 0xFFFFFFFFL, seed)) return Usage();
        } else if (arg == "--from" && hasValue) {
            if (!ReadInt(argv[++i], 11, 110, from)) return Usage();
        } else if (arg == "--to" && hasValue) {
            if (!ReadInt(argv[++i], 11, 110, to)) return Usage();
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else {
            return Usage();
        }
    }
    if (from > to) return Usage();
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "roost_leveldesign: cannot make %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 2;
    }

    // The robot's games stay out of any player's progress.
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("roost-leveldesign-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(scratch / "data");
    Application::SetPersistentDataPath(scratch / "data");
    int failed = 0;
    {
        HeadlessRunner runner;
        runner.SetDrawing(false);  // nobody looks at these frames
        autoplay::PrepareEngine(runner);
        leveldesign::LevelTuner tuner(runner, scratch / "assets", {1, 2, 3});
        for (long level = from; level <= to; ++level) {
            leveldesign::DesignedLevel designed;
            const leveldesign::TuneReport report =
                tuner.Tune(static_cast<int>(level), static_cast<uint32_t>(seed), designed);
            if (!report.ok) {
                std::fprintf(stderr, "level %ld: no winnable board (%s)\n", level,
                             report.note.c_str());
                ++failed;
                continue;
            }
            std::ofstream(out / (std::to_string(level) + ".json")) << leveldesign::ToJson(designed);
            std::printf(
                "level %ld %s colours %d pets %d rows %d budget %d (worst game %d shots) "
                "stars %d/%d/%d boards %d\n",
                level, leveldesign::ShapeName(designed.plan.shape), designed.plan.colors,
                designed.plan.pets, designed.plan.rows, designed.limitCount, report.worstShots,
                designed.starScore[0], designed.starScore[1], designed.starScore[2],
                report.attempts);
            std::fflush(stdout);
        }
    }
    PlayerPrefs::Close();
    std::filesystem::remove_all(scratch, ec);
    return failed == 0 ? 0 : 1;
}
