// The result pages as the player meets them: taps on their buttons go through the delayed click
// (sound, 0.4 s of locked input, then the action), the star reveal keeps its beat, the reward is
// credited once, and each button leads where it should: the next level, the same one again, the
// lives dialog, the level-limit message, the failure page or the lobby.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/buttons/DelayClick.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/hud/HudTemplates.h"
#include "game/ui/result/ResultButtons.h"
#include "game/ui/result/ResultStar.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace hudfix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the result pages through real taps and reads the outcome from what the game announces.
// The constructor subscribes to scene switches, dialogs and popup messages, and the tests compare
// the recorded lists with what a button should cause. A test starts a level, calls MakeHud, brings
// a page up with Show, and then taps its buttons with Tap or calls a component's callback
// directly. Since a delayed button acts 0.4 s after its click, time has to be run on before the
// lists are checked. The star reveal is tested apart, by noting the time at which each image turns
// active.
class ResultScreensTest : public HudOnScreenTest {
protected:
    // Level 7 is what later checks expect back, in labels such as "Level:7" and in the level a
    // restart keeps. The connections are held in subs_ for the fixture's lifetime.
    ResultScreensTest() {
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 7);
        subs_.push_back(EngineProxy::OnSwitchScene.Subscribe([this](const std::string& scene) {
            scenes.push_back(scene);
            sceneTimes.push_back(Time::GameTime());
        }));
        subs_.push_back(EngineProxy::OnOpenDialog.Subscribe(
            [this](DialogType type) { dialogs.push_back(type); }));
        subs_.push_back(EngineProxy::OnPopupMessage.Subscribe(
            [this](const std::string& text) { messages.push_back(text); }));
    }
    // Shows a page and lets its panel settle before anything is tapped.
    GameObject& Show(const char* page) {
        EngineProxy::ShowUI(page);
        Runner().RunSeconds(0.5);
        // Looks below hud, so MakeHud has to come before Show.
        return Below(*hud, page);
    }
    // A press and release on the middle of the element, as a finger would.
    void Tap(GameObject& o) {
        const Rect box = o.GetComponent<RectTransform>()->ScreenRect();
        const Vector2 at = Input::FromWindowPixels(box.x + box.width / 2, box.y + box.height / 2);
        Input::QueueMouseMove(at);
        // Press and release go into separate frames, so the interface sees the button down and
        // then up. The frame that handles the release has run when Tap returns, so callers can
        // check the lock at once.
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
    }
    std::string TextOf(GameObject& o) {
        const Text* text = o.GetComponent<Text>();
        // An element without a Text gives a readable mismatch in the failed comparison instead of
        // a null dereference.
        return text ? text->text : "(no label)";
    }
    // Fills the lives up and spends the surplus, so the result doesn't depend on the count before.
    // This relies on AddLife stopping at MaxLifeNum; lives must lie between 0 and that maximum.
    static void SetLives(int lives) {
        PersistData& data = GameLogic::PersistData();
        data.AddLife(PersistData::MaxLifeNum);
        data.SpendLife(PersistData::MaxLifeNum - lives);
    }
    // Can only raise the highest level, one step at a time. A table of cases that shares one
    // fixture must therefore list its highest levels in rising order.
    static void UnlockUpTo(int level) {
        PersistData& data = GameLogic::PersistData();
        while (data.HighestLevel() < level)
            data.AddHighestLevel();
    }

    std::vector<std::string> scenes;
    // Runs parallel to scenes: the same index gives the game time of that switch.
    std::vector<float> sceneTimes;
    std::vector<DialogType> dialogs;
    std::vector<std::string> messages;

private:
    // Declared last, so it is destroyed first, before the vectors that the callbacks write into.
    std::vector<Connection> subs_;
};

TEST_F(ResultScreensTest, PlayAgainActsOnceAfterTheDelayAndSpendsOneLife) {
    StartLevel();
    SetLives(5);
    MakeHud();
    GameObject& restart = Below(Show(Constant::FailurePage), Hud::NameRestartButton);

    sounds.clear();  // the page's own
    StartSoundClock();
    // Recorded sound times count from StartSoundClock. Adding this reading turns them into game
    // time, comparable with sceneTimes.
    const float clock = Time::GameTime();
    Tap(restart);
    EXPECT_TRUE(GameLogic::OperationLock());
    EXPECT_TRUE(restart.GetComponent<DelayClick>()->IsInDelay());
    Runner().RunSeconds(0.1);
    // Comes about 0.1 s into the 0.4 s delay. Had it been accepted, its own action would fall due
    // within the 0.5 s run below and show up as a second scene.
    Tap(restart);  // lands while input is locked
    Runner().RunSeconds(0.5);

    // The click sounds at once; the action comes 0.4 s later (to the frame).
    ASSERT_THAT(SoundTypes(), ElementsAre(SoundType::ButtonClick));
    // An ASSERT, because the next line reads element 0 of the recorded times.
    ASSERT_THAT(scenes, ElementsAre(Constant::SceneGame));
    // The tolerance is one and a half frames at 60 a second, 0.025 s, since an action can only
    // happen on a frame.
    EXPECT_NEAR(sceneTimes[0] - (clock + sounds[0].second), 0.4f, 1.5f / 60);
    EXPECT_EQ(GameLogic::PersistData().Life(), 4);
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 7);
    EXPECT_FALSE(GameLogic::OperationLock());
    EXPECT_FALSE(restart.GetComponent<DelayClick>()->IsInDelay());
}

TEST_F(ResultScreensTest, NoButtonReactsWhileSomethingElseHoldsTheInputLock) {
    StartLevel();
    MakeHud();
    GameObject& page = Show(Constant::SuccessPage);
    GameLogic::SetOperationLock(true);  // say, a dialog loading
    for (const char* name : {Hud::NameHomeButton, Hud::NameRestartButton, Hud::NameNextButton})
        Tap(Below(page, name));
    // Longer than the 0.4 s delay, so an action that was merely postponed would be caught too.
    Runner().RunSeconds(1);
    // Only the click sound is ruled out; the list was not cleared after the page came up and may
    // hold other sounds.
    EXPECT_THAT(SoundTypes(), ::testing::Not(::testing::Contains(SoundType::ButtonClick)));
    EXPECT_THAT(scenes, IsEmpty());
    GameLogic::SetOperationLock(false);

    // Once it is let go, the home button works again.
    Tap(Below(page, Hud::NameHomeButton));
    Runner().RunSeconds(0.5);
    EXPECT_THAT(scenes, ElementsAre(Constant::SceneLobby));
}

TEST_F(ResultScreensTest, TheBackButtonAsksBeforeTheLevelIsLeft) {
    StartLevel();
    SetLives(3);
    MakeHud();
    sounds.clear();
    Tap(Below(*hud, Hud::NameBackButton));
    // Checked straight after the tap: this button opens its dialog without the delay and leaves
    // the input lock free.
    EXPECT_THAT(dialogs, ElementsAre(DialogType::LeaveLevel));
    EXPECT_THAT(scenes, IsEmpty()) << "nothing is left before the player says so";
    EXPECT_FALSE(GameLogic::OperationLock());

    // The question's "Leave": the dialog goes and the lobby comes, the attempt's life spent.
    GameObject* answer = GameObject::Create("Leave");
    answer->AddComponent<Button>();
    answer->AddComponent<DelayClick>();
    answer->AddComponent<LeaveLevel>();
    Runner().RunFrames(1);
    // Raised directly, as this object is given no RectTransform that Tap could aim at. DelayClick
    // still holds the action back, hence the run that follows.
    answer->GetComponent<Button>()->onClick.Raise();
    Runner().RunSeconds(0.5);
    EXPECT_THAT(scenes, ElementsAre(Constant::SceneLobby));
    // Leaving takes no further life: the count is still the 3 set above.
    EXPECT_EQ(GameLogic::PersistData().Life(), 3);
}

TEST_F(ResultScreensTest, APressWhoseButtonGoesAwayLetsTheLockGo) {
    StartLevel();
    MakeHud();
    GameObject& page = Show(Constant::FailurePage);
    Tap(Below(page, Hud::NameHomeButton));
    ASSERT_TRUE(GameLogic::OperationLock());
    // Hiding the page must release the lock within this very call; no frame runs before the next
    // check. Otherwise input would stay locked with no button left to free it.
    page.SetActive(false);
    EXPECT_FALSE(GameLogic::OperationLock());
    Runner().RunSeconds(1);
    EXPECT_THAT(scenes, IsEmpty());  // the action went with its button
    EXPECT_FALSE(GameLogic::OperationLock());
}

TEST_F(ResultScreensTest, NextLevelStartsUnlockedLevelsAndOtherwiseSaysWhy) {
    StartLevel();
    MakeHud();
    // The component is called directly in the cases below, bypassing the delayed click, so results
    // can be read without running frames.
    auto* next = Below(*hud, Hud::NameNextButton).GetComponent<NextLevel>();
    ASSERT_NE(next, nullptr);
    GameLogic::LanguageData().descriptionDict[LanguageType::LevelLimitDescription] =
        "More levels soon!";
    struct Case {
        const char* name;
        int played, highest, lives;
        std::vector<std::string> scenes;
        std::vector<DialogType> dialogs;
        std::vector<std::string> messages;
        int levelAfter, livesAfter;
    } cases[] = {
        {"unlocked, a life to spend", 3, 4, 2, {Constant::SceneGame}, {}, {}, 4, 1},
        // The dialog's lives then start the next level, not the one played.
        {"unlocked, no life", 3, 4, 0, {}, {DialogType::RewardLife}, {}, 4, 0},
        {"the next one still locked", 5, 5, 5, {}, {}, {"More levels soon!"}, 5, 5},
        {"the last level won", 110, 110, 5, {}, {}, {"More levels soon!"}, 110, 5},
    };
    // In the first case level 3 was played and 4 is unlocked, so the level becomes 4, a life goes
    // from 2 to 1 and the game scene loads. With no life the level still moves to 4, but the
    // dialog opens instead. With 5 played and 5 the highest, level 6 is locked: the message
    // appears and nothing else changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenes.clear();
        dialogs.clear();
        messages.clear();
        UnlockUpTo(c.highest);
        SetLives(c.lives);
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, c.played);
        // The component keeps its own played level besides the one in DataCenter, so each case
        // sets both.
        next->currentLevel = c.played;
        next->ClickNextCallback();
        EXPECT_EQ(scenes, c.scenes);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), c.levelAfter);
        EXPECT_EQ(GameLogic::PersistData().Life(), c.livesAfter);
        // Going on to the next level never unlocks one by itself.
        EXPECT_EQ(GameLogic::PersistData().HighestLevel(), c.highest);
    }

    // Without the text in the language table a locked next level does nothing at all.
    messages.clear();
    GameLogic::LanguageData().descriptionDict.clear();
    // Still set up as in the last case, 110 played and 110 the highest, so this call takes the
    // locked path.
    next->ClickNextCallback();
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_THAT(scenes, IsEmpty());
}

TEST_F(ResultScreensTest, PlayAgainWithoutALifeOffersLivesAndKeepsItsLevel) {
    StartLevel();
    SetLives(0);
    MakeHud();
    GameObject& page = Show(Constant::FailurePage);
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 8);  // changed meanwhile
    Tap(Below(page, Hud::NameRestartButton));
    Runner().RunSeconds(0.5);
    EXPECT_THAT(dialogs, ElementsAre(DialogType::RewardLife));
    EXPECT_THAT(scenes, IsEmpty());
    // The button writes its page's level, 7, back over the 8 even though no scene loads, so the
    // level on record is the one that was failed.
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 7);
}

TEST_F(ResultScreensTest, GivingUpEndsTheAttemptThenShowsTheFailurePageThenHidesTheOffer) {
    LevelRuntime& level = StartLevel();
    MakeHud();
    GameObject& strip = Show(Constant::ReliveStrip);
    std::vector<std::string> steps;
    // Both subscriptions append to one list, which preserves the order across them. The " over"
    // suffix is added only if the level has already ended when the failure page is announced.
    auto shown = EngineProxy::OnShowUI.Subscribe([&](const std::string& name) {
        steps.push_back("show " + name + (level.State() == GameState::GameOver ? " over" : ""));
    });
    auto hidden = EngineProxy::OnHideUI.Subscribe(
        [&](const std::string& name) { steps.push_back("hide " + name); });
    Tap(Below(strip, Hud::NameGiveUpButton));
    // The tap is still inside its delay here, so neither page has been touched.
    EXPECT_THAT(steps, IsEmpty());
    Runner().RunSeconds(0.5);
    EXPECT_THAT(steps, ElementsAre(std::string("show ") + Constant::FailurePage + " over",
                                   std::string("hide ") + Constant::ReliveStrip));
    EXPECT_TRUE(Below(*hud, Constant::FailurePage).ActiveSelf());
    EXPECT_FALSE(strip.ActiveSelf());
    EXPECT_FALSE(GameLogic::OperationLock());
}

TEST_F(ResultScreensTest, TheSuccessPageCreditsItsRewardOnceWhenItComesUp) {
    StartLevel({1000, 2000, 3000}, 3, 30);  // 30 balls left: 30 gold, under the cap of 150
    MakeHud();
    const int before = GameLogic::PersistData().Gold();
    Runner().RunSeconds(1);
    EXPECT_EQ(GameLogic::PersistData().Gold(), before);  // nothing while the page is hidden

    GameObject& page = Show(Constant::SuccessPage);
    EXPECT_EQ(TextOf(Below(page, Hud::NameRewardLabel)), "30");
    EXPECT_EQ(GameLogic::PersistData().Gold(), before + 30);
    EXPECT_EQ(TextOf(Below(page, Hud::NameLevelLabel)), "Level:7");
    page.SetActive(false);
    // A second appearance in the same attempt must not pay again: gold stays at 30 above the
    // start.
    Show(Constant::SuccessPage);
    EXPECT_EQ(GameLogic::PersistData().Gold(), before + 30);
    // The failure page never came up: its label still holds its authored format.
    EXPECT_EQ(TextOf(Below(Below(*hud, Constant::FailurePage), Hud::NameLevelLabel)), "Level:{0}");
}

TEST_F(ResultScreensTest, BothPagesShowTheScoreAndSpeakThePlayersLanguage) {
    LevelRuntime& level = StartLevel();
    level.PlayerData().AddSeries();
    level.PlayerData().CalculateScore(4);
    const std::string score = std::to_string(level.PlayerData().Score());
    // A score of 0 would make the label checks below too weak to tell a real score from a default.
    ASSERT_NE(score, "0");
    MakeHud();
    GameObject& success = Show(Constant::SuccessPage);
    EXPECT_EQ(TextOf(Below(success, Hud::NameScoreLabel)), "Score " + score);
    EXPECT_EQ(TextOf(Below(success, "Title")), "Well done!");

    // Picked in the settings while the page is up: every text of it changes in the same frame.
    GameLogic::PersistData().SetLanguageCode("ja");
    EXPECT_EQ(TextOf(Below(success, Hud::NameScoreLabel)), "スコア " + score);
    EXPECT_EQ(TextOf(Below(success, Hud::NameLevelLabel)), "ステージ 7");
    EXPECT_EQ(TextOf(Below(success, "Title")), "ステージクリア！");

    // Comes up after the language change, so it must pick up Japanese on appearing; the switch to
    // Korean then tests it while visible.
    GameObject& failure = Show(Constant::FailurePage);
    EXPECT_EQ(TextOf(Below(failure, Hud::NameScoreLabel)), "スコア " + score);
    EXPECT_EQ(TextOf(Below(failure, "Waiting")), "動物たちがまだ助けを待っています！");
    GameLogic::PersistData().SetLanguageCode("ko");
    EXPECT_EQ(TextOf(Below(failure, "Title")), "레벨 실패");
    EXPECT_EQ(TextOf(Below(failure, Hud::NameLevelLabel)), "레벨 7");
}

TEST_F(ResultScreensTest, WithoutTheLanguageTableThePagesStillShowTheirNumbers) {
    LevelRuntime& level = StartLevel();
    level.PlayerData().AddSeries();
    level.PlayerData().CalculateScore(4);
    MakeHud();
    // Emptied before the page is shown, so its labels have to fall back on their authored formats:
    // "Level:{0}" becomes "Level:7".
    GameLogic::LanguageData().descriptionDict.clear();  // the file could not be read
    GameObject& success = Show(Constant::SuccessPage);
    EXPECT_EQ(TextOf(Below(success, Hud::NameLevelLabel)), "Level:7");
    EXPECT_EQ(TextOf(Below(success, Hud::NameScoreLabel)),
              "Score " + std::to_string(level.PlayerData().Score()));
    EXPECT_EQ(TextOf(Below(success, "Title")), "Well done!");
}

// When each star image of a reveal comes up, in seconds after the page.
class StarRevealTest : public HudTest {
protected:
    // Returns one time per image, in list order, with -1 for an image that never came up.
    std::vector<float> Reveal(int images) {
        GameObject* page = GameObject::Create("Stars");
        auto* reveal = page->AddComponent<ResultStar>();
        std::vector<GameObject*> stars;
        for (int i = 0; i < images; ++i) {
            stars.push_back(GameObject::Create("Star" + std::to_string(i), page));
            reveal->starList.push_back(stars.back());
        }
        std::vector<float> times(stars.size(), -1);
        const float start = Time::GameTime();
        // The reveal gets one frame to start, after which every image must be hidden.
        Runner().RunFrames(1);
        for (GameObject* star : stars)
            EXPECT_FALSE(star->ActiveSelf());
        // Watches for 240 frames, 4 s at 60 a second, well past the last expected star at 2 s.
        for (int frame = 0; frame < 4 * 60; ++frame) {
            // Only the first frame an image is seen active counts; a time already noted is kept.
            for (size_t i = 0; i < stars.size(); ++i)
                if (times[i] < 0 && stars[i]->ActiveSelf()) times[i] = Time::GameTime() - start;
            Runner().RunFrames(1);
        }
        return times;
    }
};

// With a score of 0, a threshold of 0 is reached and a higher one is not: {0, 1, 2} earns one
// star. The first star is due at 1 s and each further one 0.5 s later. Three earned stars with two
// images end after the second.
TEST_F(StarRevealTest, EarnedStarsComeOneByOneAndNeverPastTheImages) {
    struct Case {
        const char* name;
        std::vector<int32_t> thresholds;  // the score stays 0
        int images;
        std::vector<float> times;
    } cases[] = {
        {"below the first threshold", {1, 2, 3}, 3, {-1, -1, -1}},
        {"one star", {0, 1, 2}, 3, {1.0f, -1, -1}},
        {"three stars", {0, 0, 0}, 3, {1.0f, 1.5f, 2.0f}},
        {"three stars, two images", {0, 0, 0}, 2, {1.0f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel(c.thresholds);
        const std::vector<float> times = Reveal(c.images);
        // Stops the test on a size mismatch, as the loop below indexes both lists together.
        ASSERT_EQ(times.size(), c.times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            // A negative expected time means the star must never appear, so the measured value
            // must still be the initial -1.
            if (c.times[i] < 0) {
                EXPECT_LT(times[i], 0) << "star " << i;
            } else {
                EXPECT_NEAR(times[i], c.times[i], 1.5f / 60) << "star " << i;
            }
        }
    }
}

}  // namespace
}  // namespace hudfix
