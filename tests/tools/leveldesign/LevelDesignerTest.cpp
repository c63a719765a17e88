// The level designer's boards: sound records the game reads, the same ones for the same seed.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetStore.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"
#include "tests/testkit/TestKit.h"
#include "tools/leveldesign/LevelDesigner.h"

namespace leveldesign {
namespace {

class LevelDesignerTest : public EngineTest {
protected:
    LevelDesignerTest() { RegisterGameAssetTypes(); }
    ~LevelDesignerTest() override {
        if (!savedRoots_.empty()) AssetStore::Instance().SetRoots(savedRoots_);
        AssetStore::Instance().ClearCache();
    }

    // Writes the record where the store finds it first and reads it back through the decoder.
    std::shared_ptr<LevelData> RoundTrip(const DesignedLevel& level) {
        std::filesystem::create_directories(assets_.Path() / "Level");
        std::ofstream(assets_.Path() / "Level" / (std::to_string(level.level) + ".json"))
            << ToJson(level);
        if (savedRoots_.empty()) {
            savedRoots_ = AssetStore::Instance().Roots();
            std::vector<std::filesystem::path> roots{assets_.Path()};
            roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
            AssetStore::Instance().SetRoots(roots);
        }
        AssetStore::Instance().ClearCache();
        return AssetStore::Instance().Load<LevelData>("Level/" + std::to_string(level.level));
    }

    TempDir assets_;
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(LevelDesignerTest, DesignsSoundLevelsAlongTheCurve) {
    auto display = AssetStore::Instance().Load<DisplayData>("Display");
    ASSERT_TRUE(display);
    int lastColors = 0, lastPets = 0;
    for (int n : {11, 33, 48, 64, 96, 110}) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelPlan plan = PlanLevel(n, 2026);
        DesignedLevel level = DesignLevel(plan, 2026, 0);
        level.limitCount = 30;
        level.starScore = StarThresholds(1234);
        EXPECT_EQ(CheckLevel(level), "");
        EXPECT_GE(plan.colors, lastColors);
        EXPECT_GE(plan.pets, lastPets - 1);  // pets rise, give or take one
        lastColors = plan.colors;
        lastPets = plan.pets;

        auto record = RoundTrip(level);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->map, level.map);
        EXPECT_EQ(record->fixedColor, level.fixedColor);
        EXPECT_EQ(record->limitCount, 30);
        LevelRuntime runtime(record, display);
        EXPECT_GE(runtime.GetPetCount(), 3);
        EXPECT_GE(static_cast<int>(runtime.GetUseableColor().size()), plan.colors);
    }
    EXPECT_EQ(lastColors, 6);
    EXPECT_GE(lastPets, 9);
}

TEST_F(LevelDesignerTest, TheSameSeedDesignsTheSameLevel) {
    for (int n : {20, 77}) {
        const std::string a = ToJson(DesignLevel(PlanLevel(n, 7), 7, 0));
        EXPECT_EQ(a, ToJson(DesignLevel(PlanLevel(n, 7), 7, 0)));
        EXPECT_NE(a, ToJson(DesignLevel(PlanLevel(n, 7), 7, 1)));  // another attempt
        EXPECT_NE(a, ToJson(DesignLevel(PlanLevel(n, 8), 8, 0)));  // another seed
    }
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
    FromJson(40, "{\"map\": [1, 2]}", error);
    EXPECT_NE(error, "");
    FromJson(40, "not json", error);
    EXPECT_NE(error, "");
}

TEST(LevelDesignerCheckTest, FindsUnsoundRecords) {
    DesignedLevel good = DesignLevel(PlanLevel(40, 3), 3, 0);
    good.limitCount = 20;
    good.starScore = {100, 200, 300};
    ASSERT_EQ(CheckLevel(good), "");

    DesignedLevel floating = good;
    floating.map[LevelData::MapIndex(30, 4)] = 0;  // far below the board
    EXPECT_NE(CheckLevel(floating), "");
    DesignedLevel unknown = good;
    unknown.map[LevelData::MapIndex(0, 0)] = 29;
    EXPECT_NE(CheckLevel(unknown), "");
    DesignedLevel stars = good;
    stars.starScore = {200, 200, 300};
    EXPECT_NE(CheckLevel(stars), "");
}

TEST(LevelDesignerStarsTest, ThresholdsFollowTheWorstWinningScore) {
    struct Case {
        int worst;
        std::array<int32_t, 3> stars;
    };
    for (const Case& c : {Case{1000, {350, 650, 1000}}, Case{2599, {900, 1650, 2550}},
                          Case{60, {50, 100, 150}}, Case{0, {50, 100, 150}}}) {
        EXPECT_EQ(StarThresholds(c.worst), c.stars) << c.worst;
    }
}

}  // namespace
}  // namespace leveldesign
