// roost_survey: plays the levels with every player model and prints one line per game, for the
// tables of how the levels play (tools/leveldesign/survey_tables.py reads them). See README.md.
//
//   roost_survey [--from N] [--to N] [--seeds A-B] [--levels DIR] [--only MODEL]
//
// Each line: level, seed, player (expert, person, reader), skill, won, stars, shots, budget,
// then the aims the line foresaw and missed, by kind and by whether the board was still moving:
// aims and misses for straight, bank and bubble shots on a still board, then the same right
// after a shot.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "game/autoplay/RunAutoplay.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelData.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: roost_survey [--from N] [--to N] [--seeds A-B] [--levels DIR]\n"
                 "                    [--only expert|person|reader]\n"
                 "  plays levels N (1 to 110) for seeds A to B (11 to 30) with the expert and\n"
                 "  both person models at skills 0.4, 0.6 and 0.8 (or one model only); one\n"
                 "  line a game\n");
    return 2;
}

struct Model {
    Player player;
    float skill;
    const char* name;
};

constexpr Model kModels[] = {
    {Player::Expert, 1, "expert"},        {Player::Person, 0.4f, "person"},
    {Player::Person, 0.6f, "person"},     {Player::Person, 0.8f, "person"},
    {Player::LineReader, 0.4f, "reader"}, {Player::LineReader, 0.6f, "reader"},
    {Player::LineReader, 0.8f, "reader"},
};

}  // namespace

int main(int argc, char** argv) {
    long from = 1, to = 110, firstSeed = 11, lastSeed = 30;
    std::filesystem::path levels;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--from" && hasValue) {
            from = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--to" && hasValue) {
            to = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--seeds" && hasValue) {
            if (std::sscanf(argv[++i], "%ld-%ld", &firstSeed, &lastSeed) != 2) return Usage();
        } else if (arg == "--levels" && hasValue) {
            levels = argv[++i];
        } else if (arg == "--only" && hasValue) {
            only = argv[++i];
            if (only != "expert" && only != "person" && only != "reader") return Usage();
        } else {
            return Usage();
        }
    }
    if (from < 1 || to > 110 || from > to || firstSeed < 0 || firstSeed > lastSeed) return Usage();
    const TempFolder data("roost-survey");
    if (!data.Ok()) {
        std::fprintf(stderr, "roost_survey: %s\n", data.Error().c_str());
        return 1;
    }
    Application::SetPersistentDataPath(data.Path());
    PlayerPrefs::OpenInMemory();
    {
        HeadlessRunner runner;
        runner.SetDrawing(false);
        autoplay::PrepareEngine(runner);
        if (!levels.empty()) {
            // DIR holds Level/<n>.json files: put in front of the authored ones.
            std::vector<std::filesystem::path> roots{levels};
            for (const auto& r : AssetStore::Instance().Roots())
                roots.push_back(r);
            AssetStore::Instance().SetRoots(roots);
        }
        for (long level = from; level <= to; ++level) {
            const auto record =
                AssetStore::Instance().Load<LevelData>("Level/" + std::to_string(level));
            const int budget = record ? record->limitCount : 0;
            for (long seed = firstSeed; seed <= lastSeed; ++seed) {
                for (const Model& m : kModels) {
                    if (!only.empty() && only != m.name) continue;
                    autoplay::AutoplayOptions options;
                    options.level = static_cast<int>(level);
                    options.seed = static_cast<uint32_t>(seed);
                    options.player = m.player;
                    options.skill = m.skill;
                    options.maxSeconds = 1200;
                    std::string error;
                    const auto result = autoplay::PlayLevel(runner, options, error);
                    if (!result) {
                        std::fprintf(stderr, "level %ld: %s\n", level, error.c_str());
                        return 1;
                    }
                    // aims[moving][kind], misses[moving][kind]
                    std::array<std::array<int, 3>, 2> aims{}, misses{};
                    for (const PlayedShot& s : result->shotList) {
                        const int k = static_cast<int>(s.kind);
                        ++aims[s.boardMoving][k];
                        if (s.foreseen != s.slot) ++misses[s.boardMoving][k];
                    }
                    std::printf("%ld %ld %s %.1f %d %d %d %d", level, seed, m.name, m.skill,
                                result->won ? 1 : 0, result->stars, result->shots, budget);
                    for (int moving = 0; moving < 2; ++moving) {
                        for (int k = 0; k < 3; ++k)
                            std::printf(" %d %d", aims[moving][k], misses[moving][k]);
                    }
                    std::printf("\n");
                }
            }
            std::fflush(stdout);
        }
    }
    PlayerPrefs::Close();
    return 0;
}
