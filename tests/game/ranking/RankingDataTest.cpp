// Leaderboard data over the games-services stand-in: staged loads with their two time-outs, late
// answers, rows, the average rank, reports, the reward test and the dummy variant.
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameLogic.h"
#include "game/ranking/RankingDataForAndroid.h"
#include "game/ranking/RankingDataForDummy.h"
#include "game/ranking/RankingDataForIOS.h"
#include "game/shell/clock/TimeData.h"
#include "services/games/GamesServices.h"
#include "services/games/ServiceDispatcher.h"
#include "services/settings/Settings.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/TestKit.h"

namespace {

struct Host : Component {};

class RankingDataTest : public EngineTest {
protected:
    RankingDataTest() {
        GamesServicesOptions o;
        o.storeFile = DataDir() / "games.sqlite";
        o.playerName = "Robin";
        games_ = std::make_shared<GamesServices>(o);
        Social::Activate(games_);
        host_ = GameObject::Create("RankingButton")->AddComponent<Host>();
    }
    // The active service and the setting overrides are global, so both are reset here to keep them
    // from reaching the next test.
    ~RankingDataTest() override {
        Social::Activate(nullptr);
        Settings::ResetForTests();
    }
    // Waits for the answer, for at most five simulated seconds. The callback ignores its argument,
    // so a finished wait says nothing about whether the sign-in succeeded.
    void SignIn() {
        bool done = false;
        games_->Authenticate([&](bool) { done = true; });
        Runner().RunUntil([&] { return done; }, 5);
    }
    void SetLatency(double scores, double users) {
        games_->Options().scoresLatency = scores;
        games_->Options().usersLatency = users;
    }
    // Starts the load; returns the handle of the running task.
    TaskHandle StartLoad(RankingData& ranking) { return host_->StartTask(ranking.LoadData()); }
    // The setting is the key under which the board id is stored, not the id itself. The half
    // second gives the report time to arrive before a load reads the board.
    void Report(int64_t value, const char* setting) {
        games_->ReportScore(value, Settings::Get(setting), nullptr);
        Runner().RunSeconds(0.5);
    }

    std::shared_ptr<GamesServices> games_;
    Host* host_ = nullptr;
    RankingDataForAndroid ranking_;
};

// The scores take 4.9 s and the profiles 3 s more, about 7.9 s together. That is longer than
// either time-out, so the test passes only if each stage has its own time limit.
TEST_F(RankingDataTest, ALoadWithinBothTimeOutsFinishesWithRowsAndProfiles) {
    SignIn();
    Report(4, "Ranking.Android.LevelRank");
    SetLatency(4.9, 3.0);
    TaskHandle load = StartLoad(ranking_);
    EXPECT_EQ(ranking_.pregress, RankingData::LoadProgress::LoadScore);
    // 4.8 s falls just short of the 4.9 s latency. The next step reaches 5.0 s, where all three
    // boards must have arrived.
    Runner().RunSeconds(4.8);
    EXPECT_TRUE(ranking_.scoreData.empty());
    Runner().RunSeconds(0.2);
    EXPECT_EQ(ranking_.scoreData.size(), 3u);
    EXPECT_EQ(ranking_.pregress, RankingData::LoadProgress::LoadUser);
    // The profiles are due at about 7.9 s; waiting up to 4 s from 5.0 s leaves room for them.
    ASSERT_TRUE(Runner().RunUntil([&] { return !load.IsRunning(); }, 4));
    EXPECT_TRUE(ranking_.IsLoaded());
    EXPECT_FALSE(log_.Contains("Timeout"));

    const std::string levelId = Settings::Get("Ranking.Android.LevelRank");
    EXPECT_TRUE(
        log_.Contains("----------------------LevelRank:" + levelId + "--------------------"));
    EXPECT_TRUE(log_.Contains("LoadScoreData LoadScores True"));
    EXPECT_TRUE(log_.Contains("WealthRank : callback data length 50"));
    EXPECT_TRUE(log_.Contains("LoadUserData User : g"));

    auto rows = ranking_.GetRankingData(RankingType::LevelRank);
    ASSERT_TRUE(rows);
    // Rivals sharing a rank are all kept; the player, far down at level 4, closes the list.
    ASSERT_EQ(rows->size(), 51u);
    EXPECT_EQ(std::prev(rows->end())->second.id, games_->localUser().id);
    EXPECT_GT(std::prev(rows->end())->first, 50);
    int previous = 0;
    // Equal ranks may follow each other, hence GE and not GT. The name and the picture are filled
    // in from the profiles, so these checks also cover the second stage.
    for (const auto& [rank, row] : *rows) {
        EXPECT_EQ(rank, row.rank);
        EXPECT_GE(rank, previous);
        previous = rank;
        EXPECT_FALSE(row.nick.empty());
        EXPECT_TRUE(row.head);
    }
    EXPECT_GT(rows->count(1), 1u);  // several rivals have reached the last level
}

// One board that never answers properly holds up the whole load until the first time-out, yet the
// two good boards stay in the cache.
TEST_F(RankingDataTest, AMissingBoardEndsTheLoadAtTheFirstTimeOut) {
    struct Case {
        const char* what;
        const char* wealthId;
        const char* error;  // expected error line, if any
    };
    const Case cases[] = {
        {"board the service does not have", "no.such.board", nullptr},
        {"no board id", "", "Error Create Leaderboard for WealthRank"},
    };
    for (const Case& c : cases) {
        // Without this, lines logged by the first case could satisfy the checks of the second.
        log_.Clear();
        SignIn();
        Settings::Override("Ranking.Android.WealthRank", c.wealthId);
        RankingDataForAndroid ranking;
        TaskHandle load = StartLoad(ranking);
        // Still running at 4.9 s and finished by 5.2 s: together the two checks pin the time-out
        // to about five seconds.
        Runner().RunSeconds(4.9);
        EXPECT_TRUE(load.IsRunning()) << c.what;
        ASSERT_TRUE(Runner().RunUntil([&] { return !load.IsRunning(); }, 0.3)) << c.what;
        EXPECT_TRUE(log_.Contains("LoadData LoadScoreData Timeout ...", LogType::Warning))
            << c.what;
        EXPECT_FALSE(ranking.IsLoaded()) << c.what;
        EXPECT_EQ(ranking.pregress, RankingData::LoadProgress::LoadScore) << c.what;
        EXPECT_EQ(ranking.scoreData.size(), 2u) << c.what;
        if (c.error) {
            EXPECT_TRUE(log_.Contains(c.error, LogType::Error)) << c.what;
        }
        EXPECT_FALSE(ranking.GetRankingData(RankingType::WealthRank)) << c.what;
    }
    // Not signed in, every board fails.
    GamesServicesOptions o;
    // Same store, but a new service on which nobody signs in. Failed boards leave no entry at all,
    // so the cache is empty rather than holding empty lists.
    o.storeFile = DataDir() / "games.sqlite";
    Social::Activate(std::make_shared<GamesServices>(o));
    RankingDataForAndroid ranking;
    StartLoad(ranking);
    Runner().RunSeconds(5.5);
    EXPECT_TRUE(ranking.scoreData.empty());
    EXPECT_TRUE(log_.Contains("LoadScoreData LoadScores False"));
}

TEST_F(RankingDataTest, LateAnswersAreStillStored) {
    SignIn();
    // Scores late: the load ends at the first time-out, the scores still land.
    SetLatency(5.5, 0.3);
    // The time-out ends the task before 5.2 s and the scores land at 5.5 s. They are stored, but
    // no task is left to start the profile stage, so the progress stays at LoadScore.
    TaskHandle load = StartLoad(ranking_);
    Runner().RunSeconds(5.2);
    EXPECT_FALSE(load.IsRunning());
    EXPECT_TRUE(ranking_.scoreData.empty());
    Runner().RunSeconds(0.5);
    EXPECT_EQ(ranking_.scoreData.size(), 3u);
    EXPECT_EQ(ranking_.pregress, RankingData::LoadProgress::LoadScore);

    // Profiles late: the second time-out, then the late answer finishes the load.
    log_.Clear();
    SetLatency(0.2, 6.0);
    // Scores come at 0.2 s and profiles 6 s later, at about 6.2 s. The second time-out has passed
    // by 5.4 s, and at 6.4 s the late answer alone has completed the load.
    load = StartLoad(ranking_);
    EXPECT_TRUE(ranking_.scoreData.empty());  // each load starts from empty caches
    Runner().RunSeconds(5.4);
    EXPECT_FALSE(load.IsRunning());
    EXPECT_TRUE(log_.Contains("LoadData LoadUserData Timeout ...", LogType::Warning));
    EXPECT_EQ(ranking_.pregress, RankingData::LoadProgress::LoadUser);
    EXPECT_FALSE(ranking_.IsLoaded());
    Runner().RunSeconds(1.0);
    EXPECT_TRUE(ranking_.IsLoaded());
    EXPECT_FALSE(ranking_.userData.empty());
}

// The average is the sum of the player's first rank on each board, divided by the number of boards
// in the cache and rounded down. A board without the player adds nothing to the sum but still
// counts in the divisor.
TEST_F(RankingDataTest, TheAverageRankCountsEveryLoadedBoard) {
    SignIn();
    const std::string me = games_->localUser().id;
    auto score = [](std::string id, int rank) {
        Score s;
        s.userID = std::move(id);
        s.rank = rank;
        return s;
    };
    struct Case {
        const char* what;
        std::map<RankingType, std::vector<Score>> boards;
        int average;
    };
    // Worked through: (3 + 0 + 0) / 3 = 1, with the empty board counted; (2 + 5) / 2 = 3.5, which
    // gives 3, the later 9 being ignored. An empty cache must give 0 without dividing.
    const Case cases[] = {
        {"nothing loaded", {}, 0},
        {"third on one of three",
         {{RankingType::LevelRank, {score("g1", 1), score("g2", 2), score(me, 3)}},
          {RankingType::RescueRank, {score("g1", 1)}},
          {RankingType::WealthRank, {}}},
         1},
        {"first match counts",
         {{RankingType::LevelRank, {score(me, 2), score(me, 9)}},
          {RankingType::RescueRank, {score(me, 5)}}},
         3},
        {"absent everywhere", {{RankingType::LevelRank, {score("g1", 1)}}}, 0},
    };
    for (const Case& c : cases) {
        // The cache is filled directly, so no load runs and the ranks are exactly those of the
        // case.
        ranking_.scoreData = c.boards;
        EXPECT_EQ(ranking_.GetAverageRank(), c.average) << c.what;
    }
}

TEST_F(RankingDataTest, ReportsGoToThePlatformsBoardsAndLogTheAnswer) {
    SignIn();
    ranking_.ReportScore(RankingType::RescueRank, 77);
    Runner().RunSeconds(0.5);
    EXPECT_TRUE(log_.Contains("ReportScore ReportScore Finish True"));

    RankingDataForIOS ios;
    EXPECT_EQ(ios.GetRankingID(RankingType::LevelRank), Settings::Get("Ranking.IOS.LevelRank"));
    // A value that stands for no board yields no id instead of some default board.
    EXPECT_FALSE(ios.GetRankingID(static_cast<RankingType>(3)));
    // The failure is switched on in the running service, so the next report is answered with
    // False.
    games_->Options().failure = GamesFailure::NoNetwork;
    ios.ReportScore(RankingType::LevelRank, 5);
    Runner().RunSeconds(0.5);
    EXPECT_TRUE(log_.Contains("ReportScore ReportScore Finish False"));

    // No id: nothing is sent at all.
    Settings::Override("Ranking.Android.LevelRank", "");
    log_.Clear();
    // (The report kept while the network was out waits for its retry.)
    const size_t waiting = ServiceDispatcher::PendingCount();
    // No time passes between the call and the count, so a request sent here would still be pending
    // and show up.
    ranking_.ReportScore(RankingType::LevelRank, 5);
    EXPECT_EQ(ServiceDispatcher::PendingCount(), waiting);
}

TEST_F(RankingDataTest, TheRewardIsTodaysWhenStampedOnTheSameUtcDate) {
    EXPECT_FALSE(ranking_.IsRewardToday());
    TimeData& clock = GameLogic::TimeData();
    clock.SyncTime(TimeSync::DeviceTime());
    PlayerPrefs::SetInt("RankRewardTime", clock.GetCurrentSeconds());
    EXPECT_TRUE(ranking_.IsRewardToday());
    // Going back 86400 s always lands on the previous UTC date, whatever the time of day: 00:05
    // becomes 00:05 the day before.
    PlayerPrefs::SetInt("RankRewardTime", clock.GetCurrentSeconds() - 86400);
    EXPECT_FALSE(ranking_.IsRewardToday());
}

TEST_F(RankingDataTest, TheDummyHasFiftyRowsAndReportsNothing) {
    RankingDataForDummy dummy;
    dummy.ReportScore(RankingType::WealthRank, 500);
    EXPECT_EQ(ServiceDispatcher::PendingCount(), 0u);
    TaskHandle load = StartLoad(dummy);
    // The dummy has nothing to wait for, so its task is over by the time StartLoad returns.
    EXPECT_FALSE(load.IsRunning());
    EXPECT_TRUE(dummy.IsLoaded());
    EXPECT_EQ(dummy.GetAverageRank(), 10);
    auto rows = dummy.GetRankingData(RankingType::WealthRank);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 50u);
    EXPECT_EQ(rows->begin()->second.nick, "Dummy0");
    EXPECT_EQ(rows->begin()->second.score, 100);
    // Rows count from 0, with rank i + 1 and score 100 - i: the last, Dummy49, has rank 50 and
    // score 51.
    EXPECT_EQ(rows->rbegin()->first, 50);
    EXPECT_EQ(rows->rbegin()->second.id, "Dummy49");
    EXPECT_EQ(rows->rbegin()->second.score, 51);
}

// Needs no service or load, as the colour depends on the row's state alone. The cast value 9
// matches no state and checks the white fallback.
TEST_F(RankingDataTest, PresenceColours) {
    struct Case {
        UserState state;
        Color color;
    };
    const Case cases[] = {
        {UserState::Online, Color::FromBytes(40, 150, 0)},
        {UserState::OnlineAndAway, Color::FromBytes(40, 150, 0)},
        {UserState::OnlineAndBusy, Color::FromBytes(40, 150, 0)},
        {UserState::Playing, Color::FromBytes(230, 180, 0)},
        {UserState::Offline, Color::FromBytes(210, 210, 210)},
        {static_cast<UserState>(9), Color::White()},
    };
    for (const Case& c : cases) {
        RankingRowData row;
        row.state = c.state;
        EXPECT_EQ(row.GetStatusColor(), c.color) << UserStateName(c.state);
    }
}

TEST_F(RankingDataTest, TheRegistryHoldsWhatStartUpInstalls) {
    EXPECT_EQ(GameLogic::RankingData(), nullptr);
    GameLogic::SetRankingData(std::make_unique<RankingDataForAndroid>());
    ASSERT_NE(GameLogic::RankingData(), nullptr);
    EXPECT_TRUE(dynamic_cast<RankingDataForAndroid*>(GameLogic::RankingData()));
    // The registry owns the object and outlives the test, so it is emptied here; the first check
    // of this test relies on finding it empty.
    GameLogic::SetRankingData(nullptr);
}

}  // namespace
