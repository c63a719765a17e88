// roost_leveldesign: designs levels from a seed and the difficulty curve, settles each with the
// automated player and writes the records. See README.md.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/autoplay/RunAutoplay.h"
#include "tools/leveldesign/LevelTuner.h"

namespace {

// The person the levels are tuned for, and how many games of each player judge a level.
constexpr float kPersonSkill = 0.6f;
// With 20 games a single win more or less shifts a win share by 0.05, so finer differences between
// two boards mean little.
constexpr int kSeeds = 20;
// Boards drawn for a level whose first board plays far off the curve or needs a budget out of
// the sensible range.
constexpr int kRedraws = 4;

// Returns 2 so that main can end with it directly; 1 is kept for runs in which some level failed.
int Usage() {
    std::fprintf(stderr,
                 "usage: roost_leveldesign [--seed S] [--from N] [--to N] [--out DIR]\n"
                 "                         [--keep-boards] [--measure] [--sketch] [--stars-only]\n"
                 "  designs levels N (1 to 110 by default; 1 to 10 keep their hand-made boards),\n"
                 "  sets their budgets and stars for people, and writes DIR/<n>.json\n"
                 "  --keep-boards  retune the boards in DIR instead of drawing new ones\n"
                 "  --measure      only play the levels in DIR and print how they play\n"
                 "  --sketch       write the first board drawn for each level, unplayed\n"
                 "  --stars-only   spread the star thresholds of the levels in DIR apart as the\n"
                 "                 tuner does, unplayed; everything else in the files stays\n"
                 "  --stars        set the stars of the levels in DIR from how they play with\n"
                 "                 their budgets as they stand; nothing else changes\n");
    return 2;
}

// Takes the whole text or nothing: "12x" fails because parsing stops before the x, and "" because
// it never starts. A failed call may already have overwritten `value`, so the caller has to give
// up rather than go on with its default.
bool ReadInt(const char* text, long lo, long hi, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= lo && value <= hi;
}

// Reads level `level` of `dir`; says why on stderr when it cannot.
std::optional<leveldesign::DesignedLevel> ReadLevel(const std::filesystem::path& dir, long level) {
    const std::filesystem::path file = dir / (std::to_string(level) + ".json");
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that did not open gives an empty text here, and FromJson gets that.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    leveldesign::DesignedLevel designed =
        leveldesign::FromJson(static_cast<int>(level), text, error);
    // The error text alone tells success from failure; the level returned beside it is not looked
    // at when there is one.
    if (!error.empty()) {
        std::fprintf(stderr, "level %ld: %s: %s\n", level, file.c_str(), error.c_str());
        return std::nullopt;
    }
    return designed;
}

// The stars of levels `from` to `to` in `dir` spread apart as a retune would leave them; prints
// each level whose thresholds moved.
int SpreadStarsOf(const std::filesystem::path& dir, long from, long to) {
    // An unreadable level is counted and passed over, so one bad file does not stop the rest but
    // still makes the exit code 1.
    int failed = 0, changed = 0;
    for (long level = from; level <= to; ++level) {
        auto designed = ReadLevel(dir, level);
        if (!designed) {
            ++failed;
            continue;
        }
        const auto before = designed->starScore;
        designed->starScore = leveldesign::SpreadStars(before);
        // A level whose stars stay put is not rewritten, so its file keeps its exact bytes and
        // time.
        if (designed->starScore == before) continue;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the line about it is printed.
        std::ofstream(dir / (std::to_string(level) + ".json")) << leveldesign::ToJson(*designed);
        ++changed;
        std::printf("level %ld stars %d/%d/%d -> %d/%d/%d\n", level, before[0], before[1],
                    before[2], designed->starScore[0], designed->starScore[1],
                    designed->starScore[2]);
    }
    // The total is the size of the range, unreadable levels included: 5 to 10 counts as 6.
    std::printf("%d of %ld levels changed\n", changed, to - from + 1);
    return failed == 0 ? 0 : 1;
}

}  // namespace

// Modes are tried in a fixed order when several are given: --sketch, then --stars-only, then
// --stars, and last the loop that tunes or measures. Exits with 0 when every level worked, 1 when
// some failed, and 2 for bad arguments or an output folder that cannot be made.
int main(int argc, char** argv) {
    long seed = 2026, from = 1, to = 110;
    bool keepBoards = false, measureOnly = false, sketch = false, starsOnly = false,
         starsPlayed = false;
    std::filesystem::path out = "assets/Level";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            // The upper bound is the largest 32-bit value, so the later casts of the seed to
            // uint32_t lose nothing.
            if (!ReadInt(argv[++i], 0, 0xFFFFFFFFL, seed)) return Usage();
        } else if (arg == "--from" && hasValue) {
            if (!ReadInt(argv[++i], 1, 110, from)) return Usage();
        } else if (arg == "--to" && hasValue) {
            if (!ReadInt(argv[++i], 1, 110, to)) return Usage();
        } else if (arg == "--keep-boards") {
            keepBoards = true;
        } else if (arg == "--measure") {
            measureOnly = true;
        } else if (arg == "--sketch") {
            sketch = true;
        } else if (arg == "--stars-only") {
            starsOnly = true;
        } else if (arg == "--stars") {
            starsPlayed = true;
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else {
            return Usage();
        }
    }
    // Checked only after all options are read, since --from and --to may come in either order;
    // --from 20 --to 10 is refused here, though each number is fine alone.
    if (from > to) return Usage();
    std::error_code ec;
    // A folder that already exists is no error, and the error code keeps a failure from throwing.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "roost_leveldesign: cannot make %s: %s\n", out.c_str(),
                     ec.message().c_str());
        return 2;
    }

    if (sketch) {
        // Boards only, to look at: the budget and stars stay at the designer's first guess.
        for (long level = std::max(from, static_cast<long>(leveldesign::LastHandMadeLevel) + 1);
             level <= to; ++level) {
            // Hand-made levels are skipped by the start of the loop: if the last one is 10, --from
            // 1 --to 12 writes 11 and 12 only, and --to 10 writes nothing.
            const auto plan =
                leveldesign::PlanLevel(static_cast<int>(level), static_cast<uint32_t>(seed));
            std::ofstream(out / (std::to_string(level) + ".json")) << leveldesign::ToJson(
                leveldesign::DesignLevel(plan, static_cast<uint32_t>(seed), 0));
        }
        return 0;
    }

    // Leaves before the scratch folder and the engine are set up, because no game is played.
    if (starsOnly) return SpreadStarsOf(out, from, to);

    // The robot's games stay out of any player's progress.
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("roost-leveldesign-" + std::to_string(static_cast<long>(::getpid())));
    // The process id in the name gives runs at the same time a folder each. Without an error code
    // this call throws on failure, which ends the run before any game is played.
    std::filesystem::create_directories(scratch / "data");
    // Has to come before the runner is built, so that the path is in place for everything the
    // engine does below.
    Application::SetPersistentDataPath(scratch / "data");
    int failed = 0;
    {
        // The block around the runner and the tuner ends their lives before the preferences are
        // closed and the scratch folder is deleted. The tuner is built on the runner, so it is
        // declared second and destroyed first.
        HeadlessRunner runner;
        runner.SetDrawing(false);  // nobody looks at these frames
        autoplay::PrepareEngine(runner);
        leveldesign::LevelTuner tuner(runner, scratch / "assets", {1, 2, 3});
        for (long level = from; level <= to; ++level) {
            leveldesign::DesignedLevel designed;
            const std::filesystem::path file = out / (std::to_string(level) + ".json");
            int boards = 0;
            leveldesign::PeopleReport people;
            // Handles the level completely and goes on to the next, so --keep-boards and --measure
            // have no effect beside --stars.
            if (starsPlayed) {
                auto read = ReadLevel(out, level);
                if (!read) {
                    ++failed;
                    continue;
                }
                const auto before = read->starScore;
                tuner.SetStars(*read, kPersonSkill, kSeeds);
                std::ofstream(file) << leveldesign::ToJson(*read);
                std::printf("level %ld stars %d/%d/%d -> %d/%d/%d\n", level, before[0], before[1],
                            before[2], read->starScore[0], read->starScore[1], read->starScore[2]);
                // Output to a pipe or file is buffered in blocks; flushing after each level lets a
                // long run be followed.
                std::fflush(stdout);
                continue;
            }
            // Hand-made levels are read from the folder even when new boards are drawn for the
            // others, so their files must already be there.
            if (level <= leveldesign::LastHandMadeLevel || keepBoards || measureOnly) {
                auto read = ReadLevel(out, level);
                if (!read) {
                    ++failed;
                    continue;
                }
                designed = *read;
            } else {
                // A board that plays far off the curve for people (or far too easily) is drawn
                // again from the next seed of the level; the redraws follow from the seed, so
                // they repeat.
                bool designedOne = false;
                // A board that plays too easily for its place is drawn again deeper and with
                // more special balls.
                int harder = 0;
                for (int redraw = 0; redraw < kRedraws; ++redraw) {
                    // The first draw uses the seed as given and the rest step away from it: 2026,
                    // 1002029, 2002032, 3002035. The sum is unsigned, so a large seed wraps around
                    // instead of overflowing.
                    const uint32_t boardSeed = static_cast<uint32_t>(seed) + redraw * 1000003u;
                    leveldesign::DesignedLevel candidate;
                    const leveldesign::TuneReport report =
                        tuner.Tune(static_cast<int>(level), boardSeed, candidate, harder);
                    // A failed draw uses up one of the redraws but leaves `harder` as it was, so
                    // the next one differs only in its seed.
                    if (!report.ok) continue;
                    const leveldesign::PeopleReport tried =
                        tuner.TuneForPeople(candidate, kPersonSkill, kSeeds);
                    boards += report.attempts;
                    // How far a board plays from the curve; one that needs too many balls is
                    // worse than any that does not.
                    auto offCurve = [&](const leveldesign::PeopleReport& r) {
                        // The win rate differs from the curve by at most 1, so each penalty of 1
                        // outweighs it. With a target of 0.60, a board won 0.45 of the time scores
                        // 0.15, while one won 0.58 of the time but over budget scores 1.02. A
                        // budget equal to LeastBudget is penalised, one equal to MostBudget is
                        // not.
                        return std::abs(r.personWins -
                                        leveldesign::TargetWinRate(static_cast<int>(level))) +
                               (r.expertMedianShots < 3 ? 1 : 0) +
                               (r.budget > leveldesign::MostBudget(static_cast<int>(level)) ||
                                        r.budget <=
                                            leveldesign::LeastBudget(static_cast<int>(level))
                                    ? 1
                                    : 0);
                    };
                    // The first board that tunes is kept however it scores, because `people` has
                    // nothing to compare with yet. Later ones must be strictly closer, so a tie
                    // keeps the earlier board.
                    if (!designedOne || offCurve(tried) < offCurve(people)) {
                        designed = candidate;
                        people = tried;
                    }
                    designedOne = true;
                    // Both checks can count for the same board: one won in 2 shots and at 0.90
                    // against a target of 0.60 raises `harder` by 2 for the next draw. It is never
                    // lowered within a level.
                    if (tried.budget <= leveldesign::LeastBudget(static_cast<int>(level)) ||
                        tried.personWins >
                            leveldesign::TargetWinRate(static_cast<int>(level)) + 0.15)
                        ++harder;
                    // A board won in a shot or two is a giveaway, however the budget is set.
                    if (tried.expertMedianShots < 3) ++harder;
                    // Good enough to stop drawing. For a target of 0.60 the person must win
                    // between 0.15 and 0.75; for 0.90 the upper end would be 1.05 and is held at
                    // 0.99, so a board won every time does not pass. If no draw passes, the
                    // closest one seen is used.
                    if (tried.expertWins == tried.seeds && tried.personWins >= 0.15 &&
                        tried.expertMedianShots >= 3 &&
                        tried.personWins <=
                            std::min(0.99,
                                     leveldesign::TargetWinRate(static_cast<int>(level)) + 0.15) &&
                        tried.budget <= leveldesign::MostBudget(static_cast<int>(level)) &&
                        tried.budget > leveldesign::LeastBudget(static_cast<int>(level))) {
                        break;
                    }
                }
                // Reached only when every draw failed to tune; a file already there for this level
                // is left alone.
                if (!designedOne) {
                    std::fprintf(stderr, "level %ld: no winnable board\n", level);
                    ++failed;
                    continue;
                }
            }
            // The same condition as for reading above: these boards have not been played yet and
            // `people` is still empty, while drawn ones were tuned in the loop.
            if (level <= leveldesign::LastHandMadeLevel || keepBoards || measureOnly) {
                people = measureOnly ? tuner.Measure(designed, kPersonSkill, kSeeds)
                                     : tuner.TuneForPeople(designed, kPersonSkill, kSeeds);
            }
            // Written after the tuning, so the file holds the new budget and stars; --measure
            // leaves it untouched.
            if (!measureOnly) std::ofstream(file) << leveldesign::ToJson(designed);
            // Rates are shares from 0 to 1 and are multiplied by 100 for printing. The board count
            // stays 0 for a level read from its file.
            std::printf(
                "level %ld %s budget %d stars %d/%d/%d person %.0f%% (curve %.0f%%) "
                "three-star %.0f%% expert %d/%d expert-three %.0f%% shots %d boards %d\n",
                level,
                level <= leveldesign::LastHandMadeLevel
                    ? "hand-made"
                    : leveldesign::MotifName(leveldesign::PlanLevel(static_cast<int>(level),
                                                                    static_cast<uint32_t>(seed))
                                                 .motif),
                designed.limitCount, designed.starScore[0], designed.starScore[1],
                designed.starScore[2], people.personWins * 100,
                leveldesign::TargetWinRate(static_cast<int>(level)) * 100, people.threeStars * 100,
                people.expertWins, people.seeds, people.expertThreeStars * 100, people.medianShots,
                boards);
            std::fflush(stdout);
        }
    }
    // Closed before the scratch folder goes, so that nothing is left open there.
    PlayerPrefs::Close();
    // The error code keeps a failed clean-up from throwing, and the exit code ignores it.
    std::filesystem::remove_all(scratch, ec);
    return failed == 0 ? 0 : 1;
}
