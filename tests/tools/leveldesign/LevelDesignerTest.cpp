// The level designer's boards: sound records the game reads, the same ones for the same seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "engine/assets/AssetStore.h"
#include "game/core/Constant.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"
#include "tests/testkit/TestKit.h"
#include "tools/leveldesign/Grid.h"
#include "tools/leveldesign/LevelDesigner.h"
#include "tools/leveldesign/LevelTuner.h"

namespace leveldesign {
namespace {

// Lets a test pass a designed level through the real asset store. The store is shared by the whole
// process, so whatever RoundTrip changes in it is undone in the destructor.
class LevelDesignerTest : public EngineTest {
protected:
    // The asset types have to be registered before a test body loads LevelData or DisplayData.
    LevelDesignerTest() { RegisterGameAssetTypes(); }
    ~LevelDesignerTest() override {
        // Empty means RoundTrip never replaced the roots. Otherwise the old list goes back, so
        // that later tests do not search this test's temporary folder.
        if (!savedRoots_.empty()) AssetStore::Instance().SetRoots(savedRoots_);
        // Also needed without a RoundTrip: records this test loaded must not be served to the next
        // one from the cache.
        AssetStore::Instance().ClearCache();
    }

    // Writes the record where the store finds it first and reads it back through the decoder.
    std::shared_ptr<LevelData> RoundTrip(const DesignedLevel& level) {
        std::filesystem::create_directories(assets_.Path() / "Level");
        // The stream is a temporary that closes at the end of this statement, so the record is
        // completely on disk before Load reads it.
        std::ofstream(assets_.Path() / "Level" / (std::to_string(level.level) + ".json"))
            << ToJson(level);
        // Only the first call saves the roots. A second save would pick up the list that already
        // holds the temporary folder, and the destructor would then restore the wrong one.
        if (savedRoots_.empty()) {
            savedRoots_ = AssetStore::Instance().Roots();
            std::vector<std::filesystem::path> roots{assets_.Path()};
            // The original folders stay behind the temporary one, so assets that the test does not
            // write are still found.
            roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
            AssetStore::Instance().SetRoots(roots);
        }
        // The same path may have been loaded before, and the cached record would then hide the
        // file just written.
        AssetStore::Instance().ClearCache();
        return AssetStore::Instance().Load<LevelData>("Level/" + std::to_string(level.level));
    }

    TempDir assets_;
    // The roots as they were before the first RoundTrip; it doubles as the flag that they were
    // replaced.
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(LevelDesignerTest, DesignsSoundLevelsAlongTheCurve) {
    auto display = AssetStore::Instance().Load<DisplayData>("Display");
    ASSERT_TRUE(display);
    // Starting from 0 lets the first level pass both comparisons; from then on each level is held
    // against the one sampled before it.
    int lastColors = 0, lastPets = 0;
    for (int n : {11, 33, 48, 64, 96, 110}) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelPlan plan = PlanLevel(n, 2026);
        DesignedLevel level = DesignLevel(plan, 2026, 0);
        level.limitCount = 30;
        level.starScore = StarThresholds(1234);
        EXPECT_EQ(CheckLevel(level), "");
        EXPECT_GE(plan.colors, lastColors);
        // After a level with 6 pets, 5 still pass and 4 fail. Small dips could add up over the
        // samples, which is why the last level's count is checked after the loop.
        EXPECT_GE(plan.pets, lastPets - 1);  // pets rise, give or take one
        lastColors = plan.colors;
        lastPets = plan.pets;

        auto record = RoundTrip(level);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->map, level.map);
        EXPECT_EQ(record->fixedColor, level.fixedColor);
        EXPECT_EQ(record->limitCount, 30);
        // Built from the record that was read back, not from the design, so the counts are those
        // the game would see.
        LevelRuntime runtime(record, display);
        EXPECT_GE(runtime.GetPetCount(), 3);
        EXPECT_GE(static_cast<int>(runtime.GetUseableColor().size()), plan.colors);
    }
    // These now hold the values of level 110, the end of the curve.
    EXPECT_EQ(lastColors, 6);
    EXPECT_GE(lastPets, 9);
}

TEST_F(LevelDesignerTest, TheSameSeedDesignsTheSameLevel) {
    for (int n : {20, 77}) {
        // Comparing the JSON text covers everything that gets written, not just the map.
        const std::string a = ToJson(DesignLevel(PlanLevel(n, 7), 7, 0));
        EXPECT_EQ(a, ToJson(DesignLevel(PlanLevel(n, 7), 7, 0)));
        EXPECT_NE(a, ToJson(DesignLevel(PlanLevel(n, 7), 7, 1)));  // another attempt
        EXPECT_NE(a, ToJson(DesignLevel(PlanLevel(n, 8), 8, 0)));  // another seed
    }
}

// The groups of touching balls of one real colour on a board, by size.
std::vector<int> PatchSizes(const std::vector<int32_t>& map) {
    // Values 0 to 11 fold onto six colours, so 3 and 9 both give 3 and touch as one patch. Others,
    // such as the stone 28, give -1.
    auto colourOf = [&](int i) -> int {
        const int v = map[static_cast<size_t>(i)];
        return v >= 0 && v < 12 ? v % 6 : -1;  // plain balls and pets
    };
    std::vector<bool> seen(map.size(), false);
    std::vector<int> sizes;
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            const int start = LevelData::MapIndex(row, col);
            // Skips slots already counted and those without a colour. As a patch starts from a
            // real colour, a -1 neighbour can never match it.
            if (seen[start] || colourOf(start) < 0) continue;
            int size = 0;
            std::vector<Cell> stack{{row, col}};
            // Slots are marked when pushed, not when popped; otherwise one reached from two
            // neighbours would be stacked and counted twice.
            seen[start] = true;
            while (!stack.empty()) {
                const Cell cell = stack.back();
                stack.pop_back();
                ++size;
                for (const Cell& n : Around(cell.row, cell.col)) {
                    // The index is used unchecked, so Around must yield only cells on the board.
                    const int i = LevelData::MapIndex(n.row, n.col);
                    if (!seen[i] && colourOf(i) == colourOf(start)) {
                        seen[i] = true;
                        stack.push_back(n);
                    }
                }
            }
            sizes.push_back(size);
        }
    }
    return sizes;
}

TEST(LevelDesignerPictureTest, BoardsAreMirroredPicturesWithoutHugePatches) {
    for (int n = 11; n <= 110; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelPlan plan = PlanLevel(n, 2026);
        // The attempt cycles with the level, 2 for level 11, 0 for 12 and 1 for 13, so later
        // attempts have to keep the rules too.
        const DesignedLevel level = DesignLevel(plan, 2026, n % 3);
        // The index at which a row after the last would start is the number of slots, so the loop
        // covers the whole board.
        for (int i = 0; i < LevelData::MapIndex(LevelData::MaxRow, 0); ++i)
            ASSERT_EQ(level.map[i], level.map[MirrorOf(i)]) << "slot " << i;
        const std::vector<int> sizes = PatchSizes(level.map);
        EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), plan.largestGroup);
        // Stones never hang from the top by themselves: what holds them can be cut.
        const int stone = 28;
        for (int col = 0; col < LevelData::GetMaxCol(0); ++col)
            EXPECT_NE(level.map[col], stone);
        // Checked both ways: a planned stone must appear, and an unplanned one must not.
        EXPECT_EQ(std::count(level.map.begin(), level.map.end(), stone) > 0, plan.stones);
    }
}

TEST(LevelDesignerPictureTest, EveryStretchOfTenHasItsOwnPictures) {
    for (int first = 11; first <= 101; first += 10) {
        std::set<Motif> stretch;
        for (int n = first; n < first + 10; ++n)
            stretch.insert(PlanLevel(n, 2026).motif);
        // A set drops duplicates, so ten entries mean that no picture repeats within the stretch.
        EXPECT_EQ(stretch.size(), 10u) << "levels " << first << " to " << first + 9;
    }
    // The stretches do not overlap, so the loop above would miss a repeat from level 20 to 21.
    for (int n = 12; n <= 110; ++n)
        EXPECT_NE(PlanLevel(n, 2026).motif, PlanLevel(n - 1, 2026).motif) << n;
    // Pets behind stones every fifth level from 22.
    EXPECT_TRUE(PlanLevel(22, 2026).stones);
    EXPECT_TRUE(PlanLevel(107, 2026).stones);
    EXPECT_FALSE(PlanLevel(23, 2026).stones);
}

TEST(LevelDesignerRecordTest, ARecordReadsBackAsItWasWritten) {
    DesignedLevel level = DesignLevel(PlanLevel(40, 2026), 2026, 0);
    level.limitCount = 44;
    level.starScore = {120, 340, 560};
    std::string error;
    const DesignedLevel back = FromJson(40, ToJson(level), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(back.map, level.map);
    EXPECT_EQ(back.fixedColor, level.fixedColor);
    EXPECT_EQ(back.limitCount, 44);
    EXPECT_EQ(back.starScore, level.starScore);
    // Valid JSON can still be a bad record: this map has two entries and the other fields are
    // absent.
    FromJson(40, "{\"map\": [1, 2]}", error);
    EXPECT_NE(error, "");
    FromJson(40, "not json", error);
    EXPECT_NE(error, "");
}

TEST(LevelDesignerCheckTest, FindsUnsoundRecords) {
    DesignedLevel good = DesignLevel(PlanLevel(40, 3), 3, 0);
    good.limitCount = 20;
    good.starScore = {100, 200, 300};
    // The unchanged record has to pass first. Each copy below then differs in one place, so the
    // complaint can only come from that change.
    ASSERT_EQ(CheckLevel(good), "");

    DesignedLevel floating = good;
    // 0 is an ordinary ball, so only its place is wrong.
    floating.map[LevelData::MapIndex(30, 4)] = 0;  // far below the board
    EXPECT_NE(CheckLevel(floating), "");
    DesignedLevel unknown = good;
    unknown.map[LevelData::MapIndex(0, 0)] = 29;
    EXPECT_NE(CheckLevel(unknown), "");
    DesignedLevel stars = good;
    // Two equal thresholds are enough to fail; they must strictly ascend.
    stars.starScore = {200, 200, 300};
    EXPECT_NE(CheckLevel(stars), "");
}

TEST(LevelDesignerStarsTest, ThresholdsFollowTheWorstWinningScore) {
    struct Case {
        int worst;
        std::array<int32_t, 3> stars;
    };
    // The results fit 35, 65 and 100 percent of the score, rounded down to fifties: 2599 gives
    // 909, 1689 and 2599, hence 900, 1650 and 2550. Very low scores get 50, 100 and 150.
    for (const Case& c : {Case{1000, {350, 650, 1000}}, Case{2599, {900, 1650, 2550}},
                          Case{60, {50, 100, 150}}, Case{0, {50, 100, 150}}}) {
        EXPECT_EQ(StarThresholds(c.worst), c.stars) << c.worst;
    }
}

TEST(LevelDesignerStarsTest, ThreeStarsRewardThePersonsBestThirdWithinTheExpertsReach) {
    const std::vector<int> people{400, 100, 300, 700, 500, 200, 900, 600, 800, 1000};
    struct Case {
        const char* why;
        std::vector<int> expert;
        int32_t three;
    };
    for (const Case& c : {
             // The expert scores above the person: three stars for the person's best third.
             Case{"expert above", {1200, 1300, 1100}, 710},
             // Between the person's middle and its best third: the expert's middle score.
             Case{"expert between", {650, 700, 750}, 700},
             // Far below: never under the best two fifths of the person's scores, so that three
             // stars stay for the better wins.
             Case{"expert below", {50, 60, 70}, 700},
             Case{"no expert wins", {}, 710},
         }) {
        const auto stars = StarsForPeople(people, c.expert);
        EXPECT_EQ(stars[2], c.three) << c.why;
        EXPECT_EQ(SpreadStars(stars), stars) << c.why;
        EXPECT_LT(stars[0], stars[1]) << c.why;
        EXPECT_LT(stars[1], stars[2]) << c.why;
        // Every win earns a star, the expert's too.
        const int lowest = c.expert.empty() ? 100 : std::min(100, c.expert.front());
        EXPECT_LE(stars[0], lowest) << c.why;
    }
    // Scores too close to tell apart still give three ascending thresholds.
    const auto flat = StarsForPeople({30, 30, 30}, {30});
    EXPECT_TRUE(flat[0] > 0 && flat[0] < flat[1] && flat[1] < flat[2]);
}

TEST(LevelDesignerStarsTest, SpreadStarsKeepTheThirdAndPutTheOthersClearlyBelow) {
    struct Case {
        std::array<int32_t, 3> tuned, spread;
    };
    // For 1500 the gap is 15 percent, 225, rounded up to 230. The second may be at most 1270 and
    // the first at most 1040; values already lower stay.
    for (const Case& c : {
             Case{{420, 590, 600}, {420, 510, 600}},        // the second comes down 15 % of 600
             Case{{1140, 1490, 1500}, {1040, 1270, 1500}},  // and the first below it
             Case{{420, 630, 640}, {420, 540, 640}},        // 15 % of 640 is rounded up to 100
             Case{{360, 530, 640}, {360, 530, 640}},        // already apart
             Case{{120, 180, 200}, {120, 170, 200}},
             Case{{10, 20, 30}, {10, 20, 30}},  // the smallest that has room
             Case{{10, 15, 20}, {10, 20, 30}},  // no room: the third goes up
             Case{{0, 0, 0}, {10, 20, 30}},
         }) {
        EXPECT_EQ(SpreadStars(c.tuned), c.spread)
            << c.tuned[0] << "/" << c.tuned[1] << "/" << c.tuned[2];
    }
    // Whatever the third, thresholds crowded under it come out apart, in tens, the third kept.
    for (int32_t three = 30; three <= 6000; three += 10) {
        const auto s = SpreadStars({three - 20, three - 10, three});
        ASSERT_EQ(s[2], three);
        // Multiplying instead of dividing keeps integer rounding out of the check. For 640 a gap
        // of 100 gives 10000 against 9600 and passes, while 90 would fail.
        ASSERT_GE((s[2] - s[1]) * 100, StarGapPercent * three) << three;
        ASSERT_GE((s[1] - s[0]) * 100, StarGapPercent * three) << three;
        ASSERT_GE(s[0], 10) << three;
        ASSERT_TRUE(s[0] % 10 == 0 && s[1] % 10 == 0) << three;
    }
}

// The committed levels keep their star markers apart on the score bar.
TEST_F(LevelDesignerTest, EveryAuthoredLevelsStarsLieApart) {
    for (int n = 1; n <= Constant::MaxLevel; ++n) {
        auto level = AssetStore::Instance().Load<LevelData>("Level/" + std::to_string(n));
        ASSERT_TRUE(level) << n;
        // Has to hold before the three entries are read by index.
        ASSERT_EQ(level->starScore.size(), 3u) << n;
        const std::array<int32_t, 3> stars{level->starScore[0], level->starScore[1],
                                           level->starScore[2]};
        // SpreadStars serves as the check here: a level whose stars it would move has them too
        // close together.
        EXPECT_EQ(SpreadStars(stars), stars) << "level " << n;
    }
}

}  // namespace
}  // namespace leveldesign
