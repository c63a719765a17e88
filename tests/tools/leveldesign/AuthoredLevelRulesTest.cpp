// The committed levels hold to the designer's rules: each board fits in view whole, shows its
// stretch's colours and gives nothing away by its shape; and the expert wins each one, in a few
// shots at least, on seeds the levels were never tuned on.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/AssetStore.h"
#include "game/autoplay/RunAutoplay.h"
#include "game/core/Constant.h"
#include "game/core/LevelData.h"
#include "tests/testkit/TestKit.h"
#include "tools/leveldesign/LevelDesigner.h"

namespace leveldesign {
namespace {

class AuthoredLevelRulesTest : public EngineTest {
protected:
    AuthoredLevelRulesTest() { autoplay::PrepareEngine(Runner()); }

    std::shared_ptr<LevelData> Record(int n) {
        return AssetStore::Instance().Load<LevelData>("Level/" + std::to_string(n));
    }
};

TEST_F(AuthoredLevelRulesTest, EveryBoardFitsInViewAndGivesNothingAwayByItsShape) {
    for (int n = 1; n <= Constant::MaxLevel; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const auto level = Record(n);
        ASSERT_TRUE(level);
        int rows = 0;
        std::set<int> colours;
        for (int row = 0; row < LevelData::MaxRow; ++row) {
            for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
                const int v = level->GetMapData(row, col);
                if (v < 0) continue;
                rows = row + 1;
                if (v < 12) colours.insert(v % 6);  // plain balls and pets
            }
        }
        EXPECT_LE(rows, MostRows);
        if (n > 20) {
            EXPECT_GE(colours.size(), 5u);
        }
        EXPECT_LE(MostHeldByOneBall(level->map), MostHeldByOne);
    }
}

// Seeds far from the ones the tuner played (1 to 20).
TEST_F(AuthoredLevelRulesTest, TheExpertWinsEveryLevelOnSeedsItWasNotTunedOn) {
    for (int n = 1; n <= Constant::MaxLevel; ++n) {
        for (uint32_t seed : {1001u, 1002u}) {
            autoplay::AutoplayOptions options;
            options.level = n;
            options.seed = seed;
            options.maxSeconds = 900;
            std::string error;
            const auto result = autoplay::PlayLevel(Runner(), options, error);
            ASSERT_TRUE(result) << error;
            EXPECT_TRUE(result->won) << "level " << n << " seed " << seed;
            // Not a giveaway: even the expert needs a few shots.
            EXPECT_GE(result->shots, 3) << "level " << n << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace leveldesign
