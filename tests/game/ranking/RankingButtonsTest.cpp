// The lobby's ranking and leaderboard buttons, the red point and the reward button's countdown.

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ranking/screens/Leaderboard.h"
#include "game/ranking/screens/OpenRanking.h"
#include "game/ranking/screens/RankingReward.h"
#include "game/shell/startup/LogicManager.h"
#include "services/games/LeaderboardScreen.h"
#include "services/time/TimeSync.h"
#include "tests/game/ranking/RankingFixture.h"

namespace rankingfix {
namespace {

TEST_F(RankingScreenTest, TheDialogOpensOnlyOnceTheClickDelayIsOver) {
    SignIn();
    auto& button = MakeButton<OpenRanking>("RankingBtn");
    Runner().RunFrames(1);
    // Taken on the real-time clock because the times in opened are compared with it below; a
    // different clock would make the differences meaningless.
    const float pressed = Time::RealtimeSinceStartup();
    button.GetComponent<Button>()->onClick.Raise();
    EXPECT_TRUE(GameLogic::OperationLock());
    Runner().RunSeconds(0.3);
    EXPECT_TRUE(opened.empty());  // the boards are in, the click's delay is not over
    ASSERT_TRUE(Runner().RunUntil([&] { return !opened.empty(); }, 1));
    // The lower bound gives a millisecond of slack for float rounding, and the upper one leaves a
    // few frames for the dialog to appear after the delay.
    EXPECT_GE(opened[0] - pressed, DelayClick::DefaultDelay - 0.001f);
    EXPECT_LT(opened[0] - pressed, DelayClick::DefaultDelay + 0.1f);
    Runner().RunFrames(1);
    // The lock is checked one frame after the dialog opens, so its release may come in the frame
    // that follows.
    EXPECT_FALSE(GameLogic::OperationLock());
    EXPECT_TRUE(messages.empty());
}

TEST_F(RankingScreenTest, ABoardThatFailsToLoadShowsTheMessageOnceAndNoDialog) {
    SignIn();
    // The override has to be in place before the click, so that the load started by the click asks
    // for a board that does not exist.
    Settings::Override("Ranking.Android.RescueRank", "no-such-board");
    auto& button = MakeButton<OpenRanking>("RankingBtn");
    Runner().RunFrames(1);
    button.GetComponent<Button>()->onClick.Raise();
    Runner().RunSeconds(6);
    // Comparing the whole list proves there was exactly one message: a second one within the six
    // seconds would fail here.
    EXPECT_EQ(messages, std::vector<std::string>{"Could not load"});
    EXPECT_TRUE(opened.empty());
    // The lock taken by a click has to be given back on the failing path too, not only when a
    // dialog opens.
    EXPECT_FALSE(GameLogic::OperationLock());
}

TEST_F(RankingScreenTest, NotSignedInBothButtonsSaySoAndOpenNothing) {
    auto& ranking = MakeButton<OpenRanking>("RankingBtn");
    auto& board = MakeButton<Leaderboard>("LeaderboardBtn");
    Runner().RunFrames(1);
    // Both handlers are called directly instead of through onClick, and each must add its own
    // message, hence the two equal entries expected below.
    ranking.ClickRankingCallback();
    board.LeaderboardCallback();
    Runner().RunSeconds(1);
    EXPECT_EQ(messages, (std::vector<std::string>{"Sign in first", "Sign in first"}));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(LeaderboardScreen::IsShown());
}

TEST_F(RankingScreenTest, TheLeaderboardButtonOpensTheServicesOwnScreenWithThePlayerMarked) {
    SignIn();
    // The player needs a score on the board to get a row there; the half second lets the report
    // finish before the screen is opened.
    games->ReportScore(12, Settings::Get("Ranking.Android.LevelRank"), nullptr);
    Runner().RunSeconds(0.5);
    auto& board = MakeButton<Leaderboard>("LeaderboardBtn");
    Runner().RunFrames(1);
    board.LeaderboardCallback();
    ASSERT_TRUE(LeaderboardScreen::IsShown());
    Runner().RunFrames(1);
    GameObject* rows = LeaderboardScreen::Rows();
    ASSERT_NE(rows, nullptr);
    int own = 0;
    // Each comparison adds 0 or 1, so own counts the rows marked as the player's, and a duplicate
    // would show up as 2.
    for (Transform* t : rows->transform().Children())
        own += t->gameObject().Name() == "OwnRow";
    EXPECT_EQ(own, 1);
    EXPECT_GT(rows->transform().Children().size(), 20u);
    LeaderboardScreen::Close();
    Runner().RunFrames(1);
    EXPECT_FALSE(LeaderboardScreen::IsShown());
}

TEST_F(RankingScreenTest, TheCountdownRunsToTheNextMidnightOfTheGameClock) {
    struct Case {
        int h, m, s;
        const char* text;
    };
    // The remainder is 86400 minus the seconds since midnight: 23:59:59 is 86399, leaving 1.
    // Exactly at midnight the full 24 hours are shown, not zero.
    for (const Case c :
         {Case{10, 0, 0, "14:00:00"}, Case{23, 59, 59, "00:00:01"}, Case{0, 0, 0, "24:00:00"}}) {
        SetClock(2026, 12, 23, c.h, c.m, c.s);
        EXPECT_EQ(RankingReward::CountdownText(GameLogic::TimeData().GetCurrentSeconds()), c.text);
    }
}

TEST_F(RankingScreenTest, TheRewardButtonCountsDownAfterTheRewardAndIsBackAfterMidnight) {
    // The reward is recorded as taken before the clock is set, which is what makes the button
    // start out locked.
    PlayerPrefs::SetInt(PersistData::RankRewardTimeKey, GameLogic::TimeData().GetCurrentSeconds());
    auto& reward = MakeButton<RankingReward>("RewardBtn");
    GameObject* gold = GameObject::Create("RewardGold", &reward.gameObject());
    GameObject* countdown = GameObject::Create("DelayTime", &reward.gameObject());
    Text* label = countdown->AddComponent<Text>();
    // Both objects are assigned before the first frame runs, so the button's first update already
    // finds them.
    reward.rewardGold = gold;
    reward.delayTime = countdown;
    SetClock(2026, 12, 23, 23, 59, 58);
    Runner().RunFrames(1);
    Button* button = reward.GetComponent<Button>();
    EXPECT_FALSE(button->interactable());
    EXPECT_FALSE(gold->ActiveSelf());
    EXPECT_EQ(label->text, "00:00:02");
    // The game clock is moved by hand, as running frames does not advance it here: 23:59:58 plus 1
    // leaves one second. The 1.05 seconds of frames then give a once-a-second refresh time to
    // happen.
    AdvanceClock(1);
    Runner().RunSeconds(1.05);
    EXPECT_EQ(label->text, "00:00:01");
    AdvanceClock(2);  // 00:00:01 of the next day
    Runner().RunSeconds(1.05);
    EXPECT_TRUE(button->interactable());
    EXPECT_TRUE(gold->ActiveSelf());
    EXPECT_FALSE(countdown->ActiveSelf());
}

TEST_F(RankingScreenTest, TheRedPointGoesWithinASecondOfTakingTheReward) {
    GameObject* timers = GameObject::Create("Timers");
    timers->AddComponent<LogicManager>();
    auto& button = MakeButton<OpenRanking>("RankingBtn");
    GameObject* point = GameObject::Create("RedPoint", &button.gameObject());
    button.redpointFlag = point;
    Runner().RunFrames(2);
    EXPECT_TRUE(point->ActiveSelf());
    // Takes the reward without any click, so the point has to notice the change by itself at its
    // next refresh.
    GameLogic::RankingReward();
    Runner().RunSeconds(1.05);
    EXPECT_FALSE(point->ActiveSelf());
    // This is 50401 seconds, enough to cross midnight from 10:00:00 or any later time of day.
    AdvanceClock(14 * 3600 + 1);  // past 00:00 UTC
    Runner().RunSeconds(1.05);
    EXPECT_TRUE(point->ActiveSelf());
}

}  // namespace
}  // namespace rankingfix
