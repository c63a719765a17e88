// The player's lasting state: defaults, guards, events, time stamps, leaderboard reports, the
// stars text, and what survives a restart.
#include <sys/wait.h>
#include <unistd.h>
#include <climits>

#include "engine/platform/PlayerPrefs.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/ranking/RankingDataForAndroid.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/state/PersistData.h"
#include "services/games/GamesServices.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

using namespace std::chrono;

namespace {

// Counts the raises of the events PersistData sends.
struct EventCounter {
    int life = 0, gold = 0, music = 0;
    // These callbacks hold the address of the counter, so it has to stay where it was made and
    // must not be copied or moved.
    Connection a = EngineProxy::OnLifeChange.Subscribe([this] { ++life; });
    Connection b = EngineProxy::OnGoldChange.Subscribe([this] { ++gold; });
    Connection c = EngineProxy::OnMusicChange.Subscribe([this] { ++music; });
    // Lets a test check with one number that nothing at all was raised.
    int Total() const { return life + gold + music; }
};

// Runs PersistData on a clock the test controls. Time stands still until a test adds to device_,
// so stamps and remaining times can be compared exactly.
class PersistDataTest : public EngineTest {
protected:
    PersistDataTest() {
        // The registry's clock, on a device clock the test moves by hand.
        GameLogic::TimeData().SetDeviceClock([this] { return device_; });
        // The clock is synced to the same moment the device shows, counted from NetworkEra, so the
        // two start without an offset.
        GameLogic::TimeData().SyncTime(
            static_cast<uint64_t>((device_ - TimeData::NetworkEra()).count()));
    }
    // The clock callback points into this fixture, and the registry outlives it, so it has to be
    // taken out here. The leaderboards are removed too, which leaves the next test without any
    // unless it installs them.
    ~PersistDataTest() override {
        GameLogic::TimeData().SetDeviceClock(nullptr);
        GameLogic::SetRankingData(nullptr);
        Social::Activate(nullptr);
    }
    int Now() const { return GameLogic::TimeData().GetCurrentSeconds(); }
    int Interval() const { return GameLogic::ConfigData().FillLifeInteval(); }
    // Installs the leaderboards on a signed-in games-services stand-in.
    std::shared_ptr<GamesServices> InstallLeaderboards() {
        GamesServicesOptions o;
        o.storeFile = DataDir() / "games.sqlite";
        auto games = std::make_shared<GamesServices>(o);
        Social::Activate(games);
        bool signedIn = false;
        games->Authenticate([&](bool ok) { signedIn = ok; });
        Runner().RunUntil([&] { return signedIn; }, 5);
        GameLogic::SetRankingData(std::make_unique<RankingDataForAndroid>());
        return games;
    }
    // Reads back the best score of the signed-in player. The argument names a setting that holds
    // the board's id, and the answer comes by callback, so frames are run until it arrives.
    int64_t BestOnBoard(GamesServices& games, const std::string& setting) {
        auto q = games.CreateQuery();
        q->id = Settings::Get(setting);
        bool done = false;
        games.LoadScores(q, [&](bool) { done = true; });
        Runner().RunUntil([&] { return done; }, 5);
        return q->localUserScore.value;
    }

    // Plays `run` on the store in a process of its own that ends without closing anything, then
    // opens the store again here; false when that process did not end normally.
    bool InAnotherRun(void (*run)(PersistData&)) {
        const auto file = DataDir() / "prefs.sqlite";
        // Closed before the fork, since a SQLite connection must not be carried into a child
        // process. Each side then opens its own.
        PlayerPrefs::Close();
        // The child gets a copy of the memory, including the test clock, so both processes see the
        // same time. What it changes in memory never reaches the parent; only the store file does.
        // The function is a plain pointer, so the lambdas passed in cannot capture.
        pid_t child = fork();
        if (child == 0) {
            PlayerPrefs::Open(file);
            PersistData data;
            run(data);
            // _exit skips exit handlers and static destructors, so ending saves nothing by itself.
            // It also keeps the child from returning into the test runner and running the
            // remaining tests a second time.
            _exit(0);
        }
        int status = 0;
        // The child must be gone before the parent opens the file, or the parent could read it
        // before the last write.
        waitpid(child, &status, 0);
        PlayerPrefs::Open(file);
        // A child killed by a signal gives false here; checks that fail inside it are not seen by
        // the parent, so expectations belong after the call.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    DateTime device_ = DateTime(sys_days(year(2024) / March / 10)) + hours(9);
};

TEST_F(PersistDataTest, AFirstLaunchStartsWithTheDefaults) {
    PersistData data;
    EXPECT_EQ(data.Gold(), 0);
    EXPECT_EQ(data.Life(), 5);
    EXPECT_TRUE(data.IsFullLife());
    EXPECT_EQ(data.HighestLevel(), 1);
    EXPECT_EQ(data.RescueBats(), 0);
    for (int level = 1; level <= Constant::MaxLevel; ++level)
        EXPECT_EQ(data.GetLevelStar(level), 0);
    EXPECT_TRUE(data.IsOpenMusic());
    EXPECT_TRUE(data.IsOpenSound());
    EXPECT_EQ(data.LanguageCode(), "");
    EXPECT_FALSE(data.IsReduceFlashing());
    // With full lives no refill is running, and the time left reads as one whole interval.
    EXPECT_EQ(GameLogic::GetFillLifeLastTime(), Interval());
    // Reading the defaults writes nothing: a store is only ever changed by play.
    ASSERT_TRUE(PlayerPrefs::Save());
    for (const char* key :
         {PersistData::GoldKey, PersistData::LifeKey, PersistData::HighestLevelKey,
          PersistData::RescueBatsKey, PersistData::LevelStarKey})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(PersistDataTest, CountersSaturateAtTheirLimits) {
    // Starts 10 below the limit so that adding INT_MAX would overflow an int if the sum were
    // formed before the limit is applied.
    PlayerPrefs::SetInt(PersistData::GoldKey, PersistData::MaxGold - 10);
    PlayerPrefs::SetInt(PersistData::RescueBatsKey, PersistData::MaxRescueBats - 1);
    PersistData data;
    data.AddGold(INT_MAX);
    EXPECT_EQ(data.Gold(), PersistData::MaxGold);
    // At the limit a further gift changes nothing; it neither wraps nor creeps past.
    data.AddGold(28);
    EXPECT_EQ(data.Gold(), PersistData::MaxGold);
    data.AddRescueBats(INT_MAX);
    EXPECT_EQ(data.RescueBats(), PersistData::MaxRescueBats);
    // The store must hold the limited value as well, not only the object.
    EXPECT_EQ(PlayerPrefs::GetInt(PersistData::GoldKey), PersistData::MaxGold);
    EXPECT_EQ(PlayerPrefs::GetInt(PersistData::RescueBatsKey), PersistData::MaxRescueBats);
}

TEST_F(PersistDataTest, StoredValuesOutsideTheirRangeAreClamped) {
    struct Case {
        const char* key;
        int stored;
        // A pointer to the getter lets one loop cover all four values.
        int (PersistData::*read)() const;
        int expected;
    };
    const Case cases[] = {
        {PersistData::GoldKey, -2147483630, &PersistData::Gold, 0},
        {PersistData::GoldKey, INT_MAX, &PersistData::Gold, PersistData::MaxGold},
        {PersistData::LifeKey, 9, &PersistData::Life, PersistData::MaxLifeNum},
        {PersistData::LifeKey, -3, &PersistData::Life, 0},
        {PersistData::HighestLevelKey, 0, &PersistData::HighestLevel, 1},
        {PersistData::HighestLevelKey, 5000, &PersistData::HighestLevel, Constant::MaxLevel},
        {PersistData::RescueBatsKey, -1, &PersistData::RescueBats, 0},
    };
    // Lives are read from the store only while a refill is running.
    PlayerPrefs::SetInt(PersistData::FillLifeTimeKey, Now());
    for (const Case& c : cases) {
        PlayerPrefs::SetInt(c.key, c.stored);
        // A new object for each case, because the stored value is picked up when the object is
        // made. A stored level of 0 reads as 1, since the first level is open from the start.
        EXPECT_EQ((PersistData().*c.read)(), c.expected) << c.key << " " << c.stored;
    }
}

TEST_F(PersistDataTest, SwitchesAreOnOnlyWhenStoredAsExactlyOne) {
    struct Case {
        int stored;
        bool on;
    };
    // The last case leaves both switches stored as -1, and the second half of the test starts from
    // that.
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        PlayerPrefs::SetInt("IsOpenMusic", c.stored);
        PlayerPrefs::SetInt("IsOpenSound", c.stored);
        PersistData data;
        EXPECT_EQ(data.IsOpenMusic(), c.on) << c.stored;
        EXPECT_EQ(data.IsOpenSound(), c.on) << c.stored;
    }
    EventCounter events;
    PersistData data;  // both stored as -1: off
    // Already off, so setting it off again is no change and raises nothing.
    data.SetMusicOnOff(false);
    data.SetSoundOnOff(false);
    EXPECT_EQ(events.music, 0);
    data.SetMusicOnOff(true);
    data.SetSoundOnOff(true);
    // Both switches were turned on, yet the count is 1: the sound switch does not raise the music
    // event.
    EXPECT_EQ(events.music, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("IsOpenMusic"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("IsOpenSound"), 1);
}

TEST_F(PersistDataTest, SpendingFromAFullStockStartsTheRefillClock) {
    PersistData data;
    ASSERT_TRUE(data.SpendLife(1));
    // The clock stands still between the call and this line, so the stamp can be compared exactly.
    const int stamped = Now();
    EXPECT_EQ(PlayerPrefs::GetInt("FillLifeTime"), stamped);
    device_ += seconds(600);
    ASSERT_TRUE(data.SpendLife(1));
    // The second life is spent while the refill is already running, so the stamp stays. If it
    // moved, each spent life would push the refill further away.
    EXPECT_EQ(PlayerPrefs::GetInt("FillLifeTime"), stamped);
    EXPECT_EQ(data.Life(), 3);
    // 600 seconds have passed since the first life was spent, whichever life was spent later.
    EXPECT_EQ(GameLogic::GetFillLifeLastTime(), Interval() - 600);

    // Closed past the refill time: the next launch starts with full lives.
    device_ += seconds(Interval());
    PersistData later;
    EXPECT_EQ(later.Life(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Life"), 3);  // not written until the next change
}

TEST_F(PersistDataTest, RefusedChangesRaiseAndWriteNothing) {
    // Gold one short of the price, no lives, and a running refill, without which the stored 0
    // lives would read as full.
    PlayerPrefs::SetInt("Gold", 99);
    PlayerPrefs::SetInt("Life", 0);
    PlayerPrefs::SetInt("FillLifeTime", Now());
    ASSERT_TRUE(PlayerPrefs::Save());
    PersistData data;
    EventCounter events;
    EXPECT_FALSE(data.SpendLife(1));
    EXPECT_FALSE(data.SpendGold(100));
    // A negative price must be refused: subtracting it would add gold. The same holds for lives
    // below.
    EXPECT_FALSE(data.SpendGold(-10));
    EXPECT_FALSE(data.SpendLife(-1));
    data.AddGold(0);
    data.AddGold(-5);
    data.AddLife(0);
    data.AddRescueBats(0);
    // Levels 0 and 111 lie just outside the valid 1 to 110.
    data.SetLevelStar(0, 1);
    data.SetLevelStar(111, 3);
    EXPECT_EQ(events.Total(), 0);
    EXPECT_EQ(data.Gold(), 99);
    EXPECT_EQ(data.Life(), 0);
    EXPECT_EQ(data.RescueBats(), 0);
    // Not even an empty stars text is written for a refused level.
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelStar"));
    EXPECT_TRUE(log_.Contains("AddRescueBats Error 0", LogType::Error));
    EXPECT_TRUE(log_.Contains("SetLevelStar Error Invalid ID 0 1", LogType::Error));
    EXPECT_TRUE(log_.Contains("SetLevelStar Error Invalid ID 111 3", LogType::Error));
}

TEST_F(PersistDataTest, AcceptedChangesRaiseTheirEventsAndHoldTheCaps) {
    PersistData data;
    EventCounter events;
    data.AddGold(120);
    EXPECT_TRUE(data.SpendGold(120));
    EXPECT_EQ(data.Gold(), 0);
    // One raise for the gain and one for the purchase, although the balance ends where it began.
    EXPECT_EQ(events.gold, 2);
    ASSERT_TRUE(data.SpendLife(1));
    // 4 lives plus 3 would be 7; the stock stops at 5.
    data.AddLife(3);
    EXPECT_EQ(data.Life(), 5);
    ASSERT_TRUE(data.SpendLife(5));
    data.FillLife();
    EXPECT_EQ(data.Life(), 5);
    // Spend, add, spend and fill raise the event once each, also when the cap swallows part of the
    // gift.
    EXPECT_EQ(events.life, 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Life"), 5);
}

TEST_F(PersistDataTest, StarsKeepTheBestAndRoundTripThroughTheStarsText) {
    PersistData data;
    data.SetLevelStar(5, 3);
    // A worse result later must not take stars away.
    data.SetLevelStar(5, 2);
    data.SetLevelStar(110, 1);
    EXPECT_EQ(data.GetLevelStar(5), 3);
    EXPECT_EQ(data.GetLevelStar(110), 1);
    EXPECT_EQ(data.GetLevelStar(0), 0);
    EXPECT_EQ(data.GetLevelStar(111), 0);
    const std::string text = PlayerPrefs::GetString("LevelStar");
    // All 110 levels are written, played or not, which makes 109 commas. Level 5 is the fifth
    // piece, so positions count from level 1.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 109);
    EXPECT_TRUE(text.starts_with("0,0,0,0,3,0,"));
    EXPECT_TRUE(text.ends_with(",0,1"));
    // A new object parses the text just written, which closes the round trip.
    EXPECT_EQ(PersistData().GetLevelStar(5), 3);

    struct Case {
        const char* stored;
        std::vector<int> firstLevels;
    };
    // A piece that is not a whole number counts as 0 but keeps its place: in the first case "3",
    // "2", "x" and "-1" become levels 1 to 4. Spaces and a plus sign are accepted, "2.5" is not. A
    // 9 is cut to 3, while a number too large for an int gives 0, not 3.
    const Case cases[] = {
        {"3,,2,x,-1", {3, 2, 0, 0, 0}},  // the empty piece is dropped before counting
        {"", {0, 0}},
        {",,,", {0, 0}},
        {"1, 2 ,+3,0,2.5", {1, 2, 3, 0, 0}},
        {"9,x,-5,99999999999", {3, 0, 0, 0}},  // a level has three stars at most
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetString("LevelStar", c.stored);
        PersistData loaded;
        for (size_t i = 0; i < c.firstLevels.size(); ++i) {
            EXPECT_EQ(loaded.GetLevelStar(static_cast<int>(i) + 1), c.firstLevels[i])
                << c.stored << " level " << i + 1;
        }
    }
    // Pieces past the last level are ignored.
    std::string tooLong;
    // Ten pieces more than there are levels; the last level must still read its own.
    for (int i = 0; i < 120; ++i)
        tooLong += "2,";
    PlayerPrefs::SetString("LevelStar", tooLong);
    EXPECT_EQ(PersistData().GetLevelStar(110), 2);
}

TEST_F(PersistDataTest, TotalsAreReportedToTheirBoards) {
    auto games = InstallLeaderboards();
    // Already at the last level, so the call below cannot raise it, yet the board still shows 110.
    PlayerPrefs::SetInt("HighestLevel", 110);
    PersistData data;
    data.AddHighestLevel();
    EXPECT_EQ(data.HighestLevel(), 110);
    data.AddRescueBats(7);
    // The board gets the running total, 7 + 5 = 12, not the amount last added.
    data.AddRescueBats(5);
    data.AddGold(300);
    EXPECT_TRUE(data.SpendGold(50));
    // Reports are answered later, so frames must pass before the boards are read.
    Runner().RunSeconds(1);
    EXPECT_EQ(BestOnBoard(*games, "Ranking.Android.LevelRank"), 110);
    EXPECT_EQ(BestOnBoard(*games, "Ranking.Android.RescueRank"), 12);
    EXPECT_EQ(BestOnBoard(*games, "Ranking.Android.WealthRank"), 300);  // the board keeps the best
    EXPECT_TRUE(log_.Contains("ReportScore ReportScore Finish True"));
}

TEST_F(PersistDataTest, WithoutLeaderboardsReportsAreSkipped) {
    PersistData data;
    // Each of these would report to a board; with no ranking data set, the values still change and
    // no report is logged.
    data.AddHighestLevel();
    data.AddRescueBats(3);
    data.AddGold(10);
    Runner().RunSeconds(1);
    EXPECT_EQ(data.HighestLevel(), 2);
    EXPECT_FALSE(log_.Contains("ReportScore"));
}

TEST_F(PersistDataTest, ValuesSurviveARestartOfTheProcess) {
    // The child starts from an empty store, so the values expected below follow from the defaults:
    // 5 lives less 2 is 3, and level 1 plus one is 2.
    ASSERT_TRUE(InAnotherRun([](PersistData& data) {
        data.AddGold(250);
        data.SpendLife(2);
        data.AddHighestLevel();
        data.AddRescueBats(9);
        data.SetLevelStar(1, 3);
        data.SetMusicOnOff(false);
        data.SetSoundOnOff(false);
        PlayerPrefs::Close();  // an orderly exit saves what is pending
    }));
    PersistData data;
    EXPECT_EQ(data.Gold(), 250);
    EXPECT_EQ(data.Life(), 3);
    EXPECT_EQ(data.HighestLevel(), 2);
    EXPECT_EQ(data.RescueBats(), 9);
    EXPECT_EQ(data.GetLevelStar(1), 3);
    EXPECT_FALSE(data.IsOpenMusic());
    EXPECT_FALSE(data.IsOpenSound());
    // The refill stamp has to survive as well, or the player would come back to full lives or to a
    // clock that starts over.
    EXPECT_GT(GameLogic::GetFillLifeLastTime(), 0);
}

TEST_F(PersistDataTest, TheLanguageAndFlashingChoicesSurviveACrash) {
    // No orderly exit: the choices were saved when they were made, so they are on disk as soon
    // as the writer has caught up.
    ASSERT_TRUE(InAnotherRun([](PersistData& data) {
        data.SetLanguageCode("ko");
        data.SetReduceFlashing(true);
        // Waits up to 3000 times 10 ms, about 30 seconds, for the writer to report the saves as
        // kept. The child then ends without closing the store, so only what was already saved can
        // be found again.
        for (int i = 0; i < 3000 && !PlayerPrefs::SavesKept(); ++i)
            usleep(10000);
    }));
    PersistData data;
    EXPECT_EQ(data.LanguageCode(), "ko");
    EXPECT_TRUE(data.IsReduceFlashing());

    // An unknown code changes nothing; empty goes back to the device's language.
    data.SetLanguageCode("fr");
    EXPECT_EQ(data.LanguageCode(), "ko");
    EXPECT_TRUE(log_.Contains("there is no language fr", LogType::Warning));
    // Empty is a valid value that means no choice, so it replaces "ko" where the unknown code did
    // not.
    data.SetLanguageCode("");
    data.SetReduceFlashing(false);
    EXPECT_EQ(PersistData().LanguageCode(), "");
    EXPECT_FALSE(PersistData().IsReduceFlashing());

    // A stored code this build does not speak reads as no choice.
    PlayerPrefs::SetString(PersistData::LanguageKey, "tlh");
    EXPECT_EQ(PersistData().LanguageCode(), "");
}

}  // namespace
