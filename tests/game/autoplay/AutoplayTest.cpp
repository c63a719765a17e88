// Whole levels played by the automated player through the real game code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "game/autoplay/RunAutoplay.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelData.h"
#include "game/shell/state/PersistData.h"
#include "tests/testkit/TestKit.h"

namespace autoplay {
namespace {

class AutoplayTest : public EngineTest {
protected:
    AutoplayTest() { PrepareEngine(Runner()); }
    ~AutoplayTest() override {
        if (!savedRoots_.empty()) AssetStore::Instance().SetRoots(savedRoots_);
        AssetStore::Instance().ClearCache();
    }

    AutoplayResult Play(int level, uint32_t seed = 1) {
        AutoplayOptions options;
        options.level = level;
        options.seed = seed;
        options.maxSeconds = 900;
        std::string error;
        std::optional<AutoplayResult> result = PlayLevel(Runner(), options, error);
        EXPECT_TRUE(result) << error;
        return result.value_or(AutoplayResult{});
    }

    // Puts a level record of our own in front of the authored ones.
    void OverrideLevel(int level, const nlohmann::json& record) {
        std::filesystem::create_directories(levels_.Path() / "Level");
        std::ofstream(levels_.Path() / "Level" / (std::to_string(level) + ".json"))
            << record.dump();
        savedRoots_ = AssetStore::Instance().Roots();
        std::vector<std::filesystem::path> roots{levels_.Path()};
        roots.insert(roots.end(), savedRoots_.begin(), savedRoots_.end());
        AssetStore::Instance().SetRoots(roots);
        AssetStore::Instance().ClearCache();
    }

    // Level `level` becomes four pets deep in a board of red and blue stripes, with three balls:
    // too few to reach them all.
    void OverrideWithFourDeepPets(int level) {
        nlohmann::json record = {{"type", "LevelData"},
                                 {"target", "RescuePets"},
                                 {"limitCount", 3},
                                 {"fixedColor", {"RED", "BLUE", "RED"}},
                                 {"starScore", {100, 200, 300}}};
        std::vector<int> map(LevelData::MapSize, -1);
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
                map[LevelData::MapIndex(row, col)] = (row + col) % 2 == 0 ? 0 : 3;  // RED / BLUE
            }
        }
        for (int col : {1, 3, 5, 7})
            map[LevelData::MapIndex(5, col)] = 8;  // green pets
        record["map"] = map;
        OverrideLevel(level, record);
    }

    static void ExpectAllowed(const AutoplayResult& r) {
        std::string bad;
        EXPECT_TRUE(IsAllowedSequence(r.states, &bad)) << bad;
        ASSERT_FALSE(r.states.empty());
        EXPECT_EQ(r.states.front(), GameState::Loading);
    }

    TempDir levels_;
    std::vector<std::filesystem::path> savedRoots_;
};

TEST_F(AutoplayTest, WinsTheFirstLevel) {
    AutoplayResult r = Play(1);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.won) << FormatSummary(r);
    EXPECT_EQ(r.petsRescued, r.petsTotal);
    EXPECT_GT(r.stars, 0);
    ExpectAllowed(r);
    EXPECT_EQ(r.states.back(), GameState::Success);
    // Every shot went Playing -> Blocked -> Result; swaps add a Blocked -> Playing each.
    EXPECT_EQ(std::count(r.states.begin(), r.states.end(), GameState::Result), r.shots);
    // The planner foresees nearly every shot; a miss would show a mismatch with the physics.
    EXPECT_GE(r.foreseenShots * 10, r.settledShots * 8) << r.foreseenShots << "/" << r.settledShots;
}

TEST_F(AutoplayTest, LosesALevelGivenTooFewBalls) {
    // Four pets deep in a board of stripes: three balls cannot reach them all.
    OverrideWithFourDeepPets(7);

    AutoplayResult r = Play(7);
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.won) << FormatSummary(r);
    EXPECT_EQ(r.shots, 3);
    EXPECT_LT(r.petsRescued, r.petsTotal);
    ExpectAllowed(r);
    EXPECT_EQ(r.states.back(), GameState::Failure);
}

TEST_F(AutoplayTest, WithBoostersThePlayerTapsTheirButtonsAndPlaysOn) {
    // Three balls cannot free four pets deep in stripes; boosters buy more shots and clears.
    OverrideWithFourDeepPets(7);
    GameLogic::PersistData() = PersistData();
    GameLogic::PersistData().AddGold(1000);

    AutoplayOptions options;
    options.level = 7;
    options.boosters = true;
    options.maxSeconds = 900;
    std::string error;
    std::optional<AutoplayResult> r = PlayLevel(Runner(), options, error);
    ASSERT_TRUE(r) << error;
    EXPECT_TRUE(r->finished);
    ExpectAllowed(*r);
    EXPECT_GT(r->boosters, 1) << FormatSummary(*r);
    // Five more balls came on the last of the three.
    EXPECT_GT(r->shots, 3) << FormatSummary(*r);
    EXPECT_NE(FormatSummary(*r).find(" boosters "), std::string::npos);
    // The gift went first.
    EXPECT_EQ(GameLogic::PersistData().BoosterOwned(BoosterType::FiveMoreBalls), 0);
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameGameWhateverRanBefore) {
    AutoplayResult first = Play(6, 42);
    ASSERT_GT(first.shotList.size(), 2u);
    Play(9, 1);
    Play(3, 5);
    AutoplayResult again = Play(6, 42);
    EXPECT_EQ(FormatSummary(first), FormatSummary(again));
    EXPECT_EQ(first.states, again.states);
    ASSERT_EQ(first.shotList.size(), again.shotList.size());
    for (size_t i = 0; i < first.shotList.size(); ++i) {
        EXPECT_EQ(first.shotList[i].degrees, again.shotList[i].degrees) << "shot " << i;
        EXPECT_EQ(first.shotList[i].slot, again.shotList[i].slot) << "shot " << i;
    }
}

// Both person models play by the aim line with a person's hand, the same game for a seed.
TEST_F(AutoplayTest, ThePersonModelsPlayByTheLineWithAHumanHand) {
    for (const Player player : {Player::Person, Player::LineReader}) {
        SCOPED_TRACE(static_cast<int>(player));
        AutoplayOptions options;
        options.level = 4;
        options.seed = 3;
        options.player = player;
        options.skill = 0.6f;
        std::string error;
        auto first = PlayLevel(Runner(), options, error);
        ASSERT_TRUE(first) << error;
        EXPECT_TRUE(first->finished);
        ExpectAllowed(*first);
        // The hand errs: the aims played are not all on the planner's half-degree grid.
        const bool offGrid =
            std::any_of(first->shotList.begin(), first->shotList.end(), [](const PlayedShot& s) {
                return std::fabs(s.degrees * 2 - std::round(s.degrees * 2)) > 1e-3f;
            });
        EXPECT_TRUE(offGrid);
        // Every shot went where the aim line showed it would.
        for (const PlayedShot& s : first->shotList)
            EXPECT_EQ(s.foreseen, s.slot) << s.degrees;
        auto again = PlayLevel(Runner(), options, error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(FormatSummary(*first), FormatSummary(*again));
        EXPECT_EQ(first->shotList, again->shotList);
    }
}

// The golden run: `roost --headless --autoplay --level 1 --seed 7` prints this line. It changes
// only when level 1, the automated player or the rules of play change; then it is set anew.
TEST_F(AutoplayTest, TheGoldenRunOfLevelOne) {
    EXPECT_EQ(FormatSummary(Play(1, 7)), "level 1 won score 586 stars 2 shots 4 pets 3/3");
}

TEST(SummaryTest, ALostLevelStoresNoStars) {
    AutoplayResult lost;
    lost.level = 87;
    lost.finished = true;
    lost.score = 5000;
    EXPECT_EQ(FormatSummary(lost), "level 87 lost score 5000 stars 0 shots 0 pets 0/0");
}

TEST_F(AutoplayTest, AGamePlayedWithoutDrawingEndsAsTheDrawnOne) {
    AutoplayResult drawn = Play(3, 7);
    Runner().SetDrawing(false);
    AutoplayResult blind = Play(3, 7);
    EXPECT_EQ(FormatSummary(drawn), FormatSummary(blind));
    EXPECT_EQ(drawn.states, blind.states);
}

TEST_F(AutoplayTest, ALevelThatDoesNotExistIsAClearError) {
    std::string error;
    AutoplayOptions options;
    options.level = 111;
    EXPECT_FALSE(PlayLevel(Runner(), options, error));
    EXPECT_NE(error.find("111"), std::string::npos) << error;
}

TEST(AllowedSequenceTest, FollowsTheTransitionTable) {
    using S = GameState;
    EXPECT_TRUE(
        IsAllowedSequence({S::Loading, S::Prelude, S::Playing, S::Blocked, S::Playing, S::Blocked,
                           S::Result, S::Playing, S::Blocked, S::Result, S::Failure, S::Relive,
                           S::Playing, S::Blocked, S::Result, S::Success}));
    std::string bad;
    EXPECT_FALSE(IsAllowedSequence({S::Loading, S::Prelude, S::Playing, S::Result}, &bad));
    EXPECT_EQ(bad, "Playing -> Result at step 3");
    EXPECT_FALSE(IsAllowedSequence({S::Result, S::Failure, S::Success}));
}

}  // namespace
}  // namespace autoplay
