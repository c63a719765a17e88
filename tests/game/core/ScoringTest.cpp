// Scoring of clearing shots, the ball budget and the remote tunables.
#include <climits>

#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/PlayerData.h"
#include "tests/testkit/TestKit.h"

namespace {

// Each clear adds group * (ball score + group + series), with both ratios at 1. LastRewardScore
// holds the bracket, the points per ball: the first shot gives 2 + 3 + 1 = 6, and 3 balls make 18.
TEST(ScoringTest, SeriesRaisesTheScorePerBall) {
    PlayerData player(30);
    int scoreChanges = 0;
    // The callback writes to the counter by reference, so the connection is declared after it and
    // is destroyed first.
    Connection c = EngineProxy::OnScoreChange.Subscribe([&] { ++scoreChanges; });
    player.AddSeries();
    player.CalculateScore(3);
    EXPECT_EQ(player.Score(), 18);  // 3 * (2 + 3 + 1)
    EXPECT_EQ(player.LastRewardScore(), 6);
    // A second clear in a row raises the series to 2, so each of the 4 balls earns 2 + 4 + 2 = 8.
    player.AddSeries();
    player.CalculateScore(4);
    EXPECT_EQ(player.Score(), 18 + 32);  // 4 * (2 + 4 + 2)
    // BreakSeries puts the series back to zero, and the next AddSeries makes it 1. The same group
    // of 3 therefore earns 18 again; a series of 3 would have given 3 * (2 + 3 + 3) = 24.
    player.BreakSeries();                // a shot that cleared nothing
    player.AddSeries();
    player.CalculateScore(3);
    EXPECT_EQ(player.Score(), 18 + 32 + 18);
    // One event for each CalculateScore. AddSeries and BreakSeries raise none, as the score has
    // not moved yet.
    EXPECT_EQ(scoreChanges, 3);
}

TEST(ScoringTest, LargeGroupsAreNiceOrPerfactNeverBoth) {
    struct Case {
        int group;
        PopupType popup;
    };
    // The groups sit on both sides of each limit. The ratios must be exceeded, not just met: 8
    // balls give no popup and 9 give Nice, 12 are still Nice and 13 are Perfact.
    for (Case c : {Case{3, PopupType::Invalid},
                   {8, PopupType::Invalid},
                   {9, PopupType::Nice},
                   {12, PopupType::Nice},
                   {13, PopupType::Perfact},
                   {40, PopupType::Perfact}}) {
        // A new player for each case keeps the two counters at 0 or 1, so one case can't carry
        // over into the next.
        PlayerData player(30);
        std::vector<PopupType> popups;
        Connection conn =
            EngineProxy::OnPopupEffect.Subscribe([&](PopupType t) { popups.push_back(t); });
        player.AddSeries();
        player.CalculateScore(c.group);
        if (c.popup == PopupType::Invalid) {
            EXPECT_TRUE(popups.empty()) << c.group;
        } else {
            // Comparing the whole list also catches a second popup, such as Nice and Perfact for
            // the same shot.
            EXPECT_EQ(popups, std::vector<PopupType>{c.popup}) << c.group;
        }
        EXPECT_EQ(player.Nice(), c.popup == PopupType::Nice ? 1 : 0) << c.group;
        EXPECT_EQ(player.Perfact(), c.popup == PopupType::Perfact ? 1 : 0) << c.group;
    }
}

TEST(ScoringTest, BudgetAnnouncesEachChange) {
    PlayerData player(2);
    int changes = 0;
    Connection c = EngineProxy::OnSurplusChange.Subscribe([&] { ++changes; });
    player.LostSurplusBall();
    player.LostSurplusBall();
    EXPECT_EQ(player.SurplusBall(), 0);
    // Extra balls raise the surplus and the limit together: 0 + 5 = 5 left and 2 + 5 = 7 in all.
    // It is announced once, not once per ball, which makes 3 changes with the two losses.
    player.AddUseableBall(5);
    EXPECT_EQ(player.SurplusBall(), 5);
    EXPECT_EQ(player.LimitBall(), 7);
    EXPECT_EQ(changes, 3);
    player.AddUsedBall();
    // Used balls are counted apart from the surplus: neither the two losses nor the five added
    // balls moved this count.
    EXPECT_EQ(player.UsedBall(), 1);
}

class ConfigDataTest : public EngineTest {};

TEST_F(ConfigDataTest, MissingKeysKeepTheirValuesAndEveryKeyIsLogged) {
    ConfigData config;
    // An unknown key changes no field, yet the call still writes the full list of values to the
    // log.
    config.SetData({{"Unrelated", 5}});
    EXPECT_EQ(config.BallScore(), 2);
    EXPECT_EQ(config.SeriesRatio(), 1);
    EXPECT_EQ(config.NiceRatio(), 8);
    EXPECT_EQ(config.PerfactRatio(), 12);
    EXPECT_EQ(config.CountRatio(), 1);
    EXPECT_EQ(config.GoldPlayValue(), 100);
    EXPECT_EQ(config.FillLifeInteval(), 7200);
    EXPECT_EQ(config.GoldRewardInterval(), 3600);
    EXPECT_EQ(config.AdsWeight(), (std::map<AdsEngineType, int>{{AdsEngineType::VideoAds, 100},
                                                                {AdsEngineType::SlotAds, 100}}));
    std::vector<std::string> lines;
    for (const auto& l : log_.Lines())
        lines.push_back(l.message);
    // The whole log is compared, in order. A new tunable, or a changed default or order, has to be
    // entered here too.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "------------------------ config change ------------------------",
                         "BallScore:2", "SeriesRatio:1", "NiceRatio:8", "PerfactRatio:12",
                         "CountRatio:1", "GoldPlayValue:100", "FillLifeInteval:7200",
                         "VideoAdsWeight:100", "SlotAdsWeight:100", "GoldRewardInterval:3600",
                         "RainbowPearlPrice:40", "BlastBallPrice:80", "FiveMoreBallsPrice:120",
                         "RainbowPearlLimit:3", "BlastBallLimit:2", "FiveMoreBallsLimit:1",
                         "BoosterConfirmPrice:100", std::string(63, '-')}));

    // A second call on the same object changes just the keys it names. A weight of 0 is a valid
    // value, and the other weight stays at 100.
    config.SetData({{"BallScore", 5}, {"SlotAdsWeight", 0}, {"FillLifeInteval", 600}});
    EXPECT_EQ(config.BallScore(), 5);
    EXPECT_EQ(config.FillLifeInteval(), 600);
    EXPECT_EQ(config.AdsWeight().at(AdsEngineType::SlotAds), 0);
    EXPECT_EQ(config.AdsWeight().at(AdsEngineType::VideoAds), 100);
    EXPECT_TRUE(log_.Contains("SlotAdsWeight:0"));
}

TEST_F(ConfigDataTest, ValuesOutsideTheirRangeAreRefusedAndTheFieldKept) {
    struct Case {
        const char* key;
        int value;
        // A pointer to the getter lets one loop read a different field for each case.
        int (ConfigData::*read)() const;
        int kept;
    };
    // Zero is refused for the interval and the ratio here, and INT_MAX shows that the reward
    // interval has an upper bound as well.
    const Case cases[] = {
        {"GoldPlayValue", -100, &ConfigData::GoldPlayValue, 100},
        {"FillLifeInteval", 0, &ConfigData::FillLifeInteval, 7200},
        {"FillLifeInteval", -7200, &ConfigData::FillLifeInteval, 7200},
        {"GoldRewardInterval", INT_MAX, &ConfigData::GoldRewardInterval, 3600},
        {"BallScore", -2, &ConfigData::BallScore, 2},
        {"NiceRatio", 0, &ConfigData::NiceRatio, 8},
        {"BoosterConfirmPrice", -1, &ConfigData::BoosterConfirmPrice, 100},
    };
    for (const Case& c : cases) {
        ConfigData config;
        log_.Clear();
        config.SetData({{c.key, c.value}});
        EXPECT_EQ((config.*c.read)(), c.kept) << c.key << " " << c.value;
        EXPECT_TRUE(log_.Contains(std::string("Config ") + c.key, LogType::Warning)) << c.key;
    }
    // Boosters: a negative price would pay the player, and five more balls comes once a level.
    struct BoosterCase {
        const char* key;
        int value;
        BoosterType type;
        bool price;
        int kept;
    };
    // The limit of 2 is refused for being too high, the other two values for being negative.
    const BoosterCase boosterCases[] = {
        {"BlastBallPrice", -80, BoosterType::BlastBall, true, 80},
        {"RainbowPearlLimit", -1, BoosterType::RainbowPearl, false, 3},
        {"FiveMoreBallsLimit", 2, BoosterType::FiveMoreBalls, false, 1},
    };
    for (const BoosterCase& c : boosterCases) {
        ConfigData config;
        config.SetData({{c.key, c.value}});
        EXPECT_EQ(c.price ? config.BoosterPrice(c.type) : config.BoosterLimit(c.type), c.kept)
            << c.key;
    }
    // Zero is inside the range for these two, unlike the ratio and the interval above: the price
    // becomes 0 and so does the limit.
    ConfigData config;
    config.SetData({{"FiveMoreBallsLimit", 0}, {"RainbowPearlPrice", 0}});
    EXPECT_EQ(config.BoosterLimit(BoosterType::FiveMoreBalls), 0);
    EXPECT_EQ(config.BoosterPrice(BoosterType::RainbowPearl), 0);
    // Each key is judged by itself, so the refused -1 does not stop the 50 beside it from being
    // taken.
    config.SetData({{"VideoAdsWeight", -1}, {"SlotAdsWeight", 50}});
    EXPECT_EQ(config.AdsWeight().at(AdsEngineType::VideoAds), 100);
    EXPECT_EQ(config.AdsWeight().at(AdsEngineType::SlotAds), 50);
}

TEST_F(ConfigDataTest, ResetConfigFeedsTheScoringRules) {
    // ResetConfig changes the configuration that PlayerData scores with. A ball score of 10 makes
    // 4 * 15 = 60, and with the ratio at 3 a group of 4 is already Nice.
    GameLogic::ResetConfig({{"BallScore", 10}, {"NiceRatio", 3}});
    PlayerData player(10);
    player.AddSeries();
    player.CalculateScore(4);
    EXPECT_EQ(player.Score(), 4 * (10 + 4 + 1));
    EXPECT_EQ(player.Nice(), 1);
    // The configuration outlives this test, and the sums in the tests above need a ball score of
    // 2. The checks before this line are EXPECTs, which don't end the test, so the values are put
    // back even when one fails.
    GameLogic::ResetConfig({{"BallScore", 2}, {"NiceRatio", 8}});  // leave the defaults behind
    EXPECT_EQ(GameLogic::ConfigData().BallScore(), 2);
    EXPECT_EQ(GameLogic::ConfigData().NiceRatio(), 8);
    PlayerData after(10);
    // Without AddSeries the series is 0 and its term drops out: 4 * (2 + 4) = 24.
    after.CalculateScore(4);
    EXPECT_EQ(after.Score(), 4 * (2 + 4));
    EXPECT_EQ(after.Nice(), 0);
}

}  // namespace
