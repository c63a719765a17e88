// Lives, gold and timed rewards: the refill tick, the free gold and the daily ranking reward.
#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/ranking/RankingDataForDummy.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/startup/LogicManager.h"
#include "game/shell/state/PersistData.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/TestKit.h"

namespace {

// A leaderboard service whose average position the test sets.
class FixedRank : public RankingDataForDummy {
public:
    explicit FixedRank(int r) : r_(r) {}
    // Overriding the virtual lookup lets a test pick the reward band directly, without building
    // any ranking entries.
    int GetAverageRank() override { return r_; }

private:
    int r_;
};

class RewardsTest : public EngineTest {
protected:
    // The rules run on the synchronised clock; here it is the device's.
    RewardsTest() { GameLogic::TimeData().SyncTime(TimeSync::DeviceTime()); }
    // Stamps written by the tests come from the same clock the rules read, so differences such as
    // Now() - interval are exact to the second.
    int Now() { return GameLogic::TimeData().GetCurrentSeconds(); }
    // Ownership of the new service passes to GameLogic, replacing the one set before, so a test
    // may call this repeatedly.
    void Rank(int r) { GameLogic::SetRankingData(std::make_unique<FixedRank>(r)); }
};

TEST_F(RewardsTest, LivesRefillAtTheFirstTickAfterTheyAreDue) {
    PersistData& data = GameLogic::PersistData();
    // A full set is 5 lives. Spending one leaves a single gap, so one refill is enough to fill it.
    ASSERT_TRUE(data.SpendLife(1));
    ASSERT_EQ(data.Life(), 4);
    const int interval = GameLogic::ConfigData().FillLifeInteval();
    int changes = 0;
    auto c = EngineProxy::OnLifeChange.Subscribe([&] { ++changes; });
    GameObject::Create("timers")->AddComponent<LogicManager>();

    // The stamp marks when the wait began, and a life is due once stamp + interval is reached.
    // Adding 30 to Now() - interval therefore leaves 30 seconds to wait.
    PlayerPrefs::SetInt(PersistData::FillLifeTimeKey, Now() - interval + 30);  // 30 s to go
    Runner().RunSeconds(1.2);
    EXPECT_EQ(data.Life(), 4);
    PlayerPrefs::SetInt(PersistData::FillLifeTimeKey, Now() - interval - 1);  // due
    // The run must be longer than a second so that it contains a tick of the manager.
    Runner().RunSeconds(1.05);
    EXPECT_EQ(data.Life(), 5);
    // The subscription was made after SpendLife, so the refill is the one change counted.
    EXPECT_EQ(changes, 1);
}

TEST_F(RewardsTest, LivesRefillAtExactlyTheDueSecond) {
    // A device clock that only moves when told, so the due second is hit exactly.
    DateTime device = DateTime(std::chrono::sys_days(std::chrono::year(2025) / 6 / 1));
    // The lambda holds a reference to the local device, which is why the clock is taken out again
    // at the end of the test.
    GameLogic::TimeData().SetDeviceClock([&device] { return device; });
    // Syncing to the device's own time, counted from the network era, makes both clocks agree, so
    // moving device moves the rules' clock by the same amount.
    GameLogic::TimeData().SyncTime(
        static_cast<uint64_t>((device - TimeData::NetworkEra()).count()));
    PersistData& data = GameLogic::PersistData();
    ASSERT_TRUE(data.SpendLife(1));
    GameObject::Create("timers")->AddComponent<LogicManager>();
    PlayerPrefs::SetInt(PersistData::FillLifeTimeKey,
                        Now() - GameLogic::ConfigData().FillLifeInteval() + 1);  // 1 s to go
    Runner().RunSeconds(1.05);
    EXPECT_EQ(data.Life(), 4);
    device += std::chrono::seconds(1);  // due now, to the second
    // Zero seconds left is the boundary itself: the refill has to accept 0 and not wait for a
    // negative remainder.
    ASSERT_EQ(GameLogic::GetFillLifeLastTime(), 0);
    Runner().RunSeconds(1.05);
    EXPECT_EQ(data.Life(), 5);
    GameLogic::TimeData().SetDeviceClock(nullptr);
}

TEST_F(RewardsTest, RankingRewardFollowsTheAveragePositionAndCapsLives) {
    struct Case {
        int r, life, gold;
    };
    // The cases probe the edges of the bands. Positions 4 and 10 share a reward and 11 starts the
    // next one; from 11 on the lives stay at 1 while the gold keeps falling from 100 to 10.
    for (Case c :
         {Case{0, 5, 500}, Case{1, 5, 500}, Case{2, 4, 400}, Case{3, 3, 300}, Case{4, 2, 200},
          Case{10, 2, 200}, Case{11, 1, 100}, Case{24, 1, 50}, Case{51, 1, 20}, Case{101, 1, 10}}) {
        Rank(c.r);
        EXPECT_EQ(GameLogic::GetRankRewardLife(), c.life) << c.r;
        EXPECT_EQ(GameLogic::GetRankRewardGold(), c.gold) << c.r;
    }
    PersistData& data = GameLogic::PersistData();
    ASSERT_TRUE(data.SpendLife(1));
    const int gold = data.Gold();
    Rank(3);
    GameLogic::RankingReward();
    // Position 3 grants 3 lives on top of the 4 left, which would make 7; the cap holds it at 5.
    // The gold has no such cap here and gains the full 300.
    EXPECT_EQ(data.Life(), 5);
    EXPECT_EQ(data.Gold(), gold + 300);
    EXPECT_NEAR(PlayerPrefs::GetInt(PersistData::RankRewardTimeKey), Now(), 1);
}

TEST_F(RewardsTest, FreeGoldIsOfferedAtOnceWithoutAStampAndEachVideoGrantsIt) {
    // With no stamp stored the remaining time comes out negative, which means the offer is already
    // due.
    EXPECT_LT(GameLogic::GetGoldRewardLastTime(), 0);
    PersistData& data = GameLogic::PersistData();
    const int gold = data.Gold();
    int closes = 0;
    auto c = EngineProxy::OnCloseDialog.Subscribe([&] { ++closes; });
    GameLogic::RewardGold();
    // The second call follows at once and still pays: RewardGold itself does not check the waiting
    // time. Each call adds 100 and asks for the dialog to close.
    GameLogic::RewardGold();
    EXPECT_EQ(data.Gold(), gold + 200);
    EXPECT_EQ(closes, 2);
    // The grant stamps the current time, so the full interval is left again. One second of
    // tolerance covers a clock that steps between the grant and the check.
    EXPECT_NEAR(GameLogic::GetGoldRewardLastTime(), GameLogic::ConfigData().GoldRewardInterval(),
                1);
}

TEST_F(RewardsTest, RewardTakenTodayIsAnnouncedAtTheNextTick) {
    Rank(5);
    PlayerPrefs::SetInt(PersistData::RankRewardTimeKey, Now());
    int announced = 0;
    auto c = EngineProxy::OnRewardStateChange.Subscribe([&] { ++announced; });
    GameObject::Create("timers")->AddComponent<LogicManager>();
    // The first tick falls between 0.9 and 1.2 seconds. The 3 seconds after that hold further
    // ticks, which must not announce the same state again.
    Runner().RunSeconds(0.9);
    EXPECT_EQ(announced, 0);
    Runner().RunSeconds(0.3);
    EXPECT_EQ(announced, 1);
    Runner().RunSeconds(3);
    EXPECT_EQ(announced, 1);
}

TEST_F(RewardsTest, StartingALevelClosesTheDialogAndSwitchesToTheGame) {
    // Both handlers write into one list, so it records the order across the two events and not
    // just that each was raised.
    std::vector<std::string> seen;
    auto a = EngineProxy::OnCloseDialog.Subscribe([&] { seen.push_back("close"); });
    auto b = EngineProxy::OnSwitchScene.Subscribe([&](const std::string& s) { seen.push_back(s); });
    GameLogic::StartGame();
    EXPECT_THAT(seen, ::testing::ElementsAre("close", "Game"));
}

// A wrong clock from outside (a bad server that was believed, a device clock set ahead or back)
// never costs the player more than one wait: whatever the clock did, each timed wait is at most
// its own interval once the clock is right again, and the jump is said once.
TEST_F(RewardsTest, AClockThatJumpsCostsAtMostOneWait) {
    using namespace std::chrono;
    const DateTime truth = DateTime(sys_days(year(2026) / 3 / 10)) + hours(14);
    struct Case {
        const char* what;
        seconds wrong;  // how far the clock was off while the stamps were written
    };
    const Case cases[] = {
        {"a server four years ahead", seconds(4 * 365 * 86400)},
        {"a device clock a day and a half ahead", seconds(36 * 3600)},
        {"a device clock two hours ahead", seconds(2 * 3600)},
        {"a device clock a year behind", -seconds(365 * 86400)},
    };
    const int lifeInterval = GameLogic::ConfigData().FillLifeInteval();
    const int goldInterval = GameLogic::ConfigData().GoldRewardInterval();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DateTime device = truth + c.wrong;
        GameLogic::TimeData().SetDeviceClock([&device] { return device; });
        auto syncAt = [](DateTime t) {
            GameLogic::TimeData().SyncTime(
                static_cast<uint64_t>((t - TimeData::NetworkEra()).count()));
        };
        syncAt(device);
        PersistData& data = GameLogic::PersistData();
        data.FillLife();
        ASSERT_TRUE(data.SpendLife(1));
        GameLogic::RewardGold();
        Rank(1);
        GameLogic::RankingReward();
        ASSERT_TRUE(data.SpendLife(1));

        // The clock is right again (the next launch's good answer, or the player's fix).
        device = truth;
        syncAt(device);
        log_.Clear();
        const int lifeLeft = GameLogic::GetFillLifeLastTime();
        const int goldLeft = GameLogic::GetGoldRewardLastTime();
        const bool rankTaken = GameLogic::RankingService()->IsRewardToday();
        EXPECT_LE(lifeLeft, lifeInterval);
        EXPECT_LE(goldLeft, goldInterval);
        if (c.wrong > seconds(0)) {
            // Stamps from the future are taken as now, and said once, however often read.
            EXPECT_EQ(lifeLeft, lifeInterval);
            EXPECT_EQ(goldLeft, goldInterval);
            EXPECT_TRUE(rankTaken);
            GameLogic::GetFillLifeLastTime();
            GameLogic::GetGoldRewardLastTime();
            EXPECT_EQ(log_.Count(LogType::Warning), 1);
            EXPECT_EQ(PlayerPrefs::GetInt(PersistData::FillLifeTimeKey),
                      GameLogic::TimeData().GetCurrentSeconds());
        } else {
            // A clock that was behind left old stamps: everything is due at once.
            EXPECT_LE(lifeLeft, 0);
            EXPECT_LE(goldLeft, 0);
            EXPECT_FALSE(rankTaken);
        }
        // One interval later, the lives refill and the free gold is there again; the ranking
        // reward comes back with the next day.
        GameObject* timers = GameObject::Create("timers");
        timers->AddComponent<LogicManager>();
        device += seconds(lifeInterval + 1);
        Runner().RunSeconds(1.1);
        EXPECT_EQ(data.Life(), PersistData::MaxLifeNum);
        EXPECT_LE(GameLogic::GetGoldRewardLastTime(), 0);
        device += hours(24);
        EXPECT_FALSE(GameLogic::RankingService()->IsRewardToday());
        GameObject::Destroy(timers);
        Runner().RunFrames(1);
    }
    GameLogic::TimeData().SetDeviceClock(nullptr);
}

}  // namespace
