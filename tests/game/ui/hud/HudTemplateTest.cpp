// The display as the game scene makes it: what is hidden at first, what the counters show, the
// goal counter beside the world's goal icon, and the named places the result screens fill.
#include <gmock/gmock.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/hud/BallCounter.h"
#include "game/ui/hud/GamePopup.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HudTemplates.h"
#include "game/ui/hud/ScoreChange.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace hudfix {
namespace {

// Builds the display from its template and reads it back through named children and their
// components. Tests of the whole display call StartLevel before MakeHud, so a level is current
// when the counters are set up. Changes then go in through the level's runtime, the EngineProxy
// calls or the scene's objects. Several checks follow such a change directly, which pins the
// update to the call itself, while others run one frame first.
class HudTemplateTest : public HudOnScreenTest {
protected:
    std::string TextOf(GameObject& o) {
        // A missing label comes back as "(no label)", so the comparison fails with a readable
        // value instead of a null dereference.
        const Text* text = o.GetComponentInChildren<Text>(true);
        return text ? text->text : "(no label)";
    }
};

TEST_F(HudTemplateTest, PagesAndShowsAreHiddenUntilCalledAndWiredToTheSwitchboard) {
    StartLevel();
    GameObject& root = MakeHud();
    auto* ui = root.GetComponent<GameUI>();
    ASSERT_NE(ui, nullptr);
    // No frame runs between ShowUI and the check, so showing has to take effect within the call.
    // The pages stay open as the loop goes on, which also proves that opening one leaves the later
    // ones hidden.
    for (const char* name : {Constant::TargetStrip, Constant::ReliveStrip, Constant::SuccessPage,
                             Constant::FailurePage}) {
        GameObject& page = Below(root, name);
        EXPECT_FALSE(page.ActiveSelf()) << name;
        EngineProxy::ShowUI(name);
        EXPECT_TRUE(page.ActiveSelf()) << name;
    }
    auto* popup = root.GetComponent<GamePopup>();
    ASSERT_NE(popup, nullptr);
    // Four pages have been opened by now, and neither show may have come up with them.
    EXPECT_FALSE(popup->niceEffect->ActiveSelf());
    EXPECT_FALSE(popup->perfectEffect->ActiveSelf());
    EXPECT_TRUE(Below(root, Hud::NameScorePanel).ActiveInHierarchy());
}

TEST_F(HudTemplateTest, CountersShowTheLevelAsItGoes) {
    LevelRuntime& level = StartLevel({100, 200, 300}, 3);
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 7);
    GameObject& root = MakeHud();
    EXPECT_EQ(TextOf(Below(root, Hud::NameGoalCounter)), "0/3");
    // The label is looked up below the score panel because the success page has a child of the
    // same name, and a search from the root could find that one.
    EXPECT_EQ(TextOf(Below(Below(root, Hud::NameScorePanel), Hud::NameLevelLabel)), "Level 7");
    EXPECT_EQ(TextOf(Below(root, Hud::NameScore)), "0/300");
    // One of the three pets is counted as rescued, and the label must read "1/3" without a frame
    // being run.
    level.Target()->AddCount();
    EXPECT_EQ(TextOf(Below(root, Hud::NameGoalCounter)), "1/3");

    // The goal strip names the level's goal each time it comes up.
    EngineProxy::ShowUI(Constant::TargetStrip);
    EXPECT_EQ(TextOf(Below(Below(root, Constant::TargetStrip), "Count")), "×3");
}

TEST_F(HudTemplateTest, AStarWonDrawsOverTheNextWhenTheirThresholdsLieClose) {
    // On a bar running from -140 to 140, a threshold of 590 out of 600 stands at about 135.3,
    // under five units from the last marker at 140, so the two overlap.
    StartLevel({300, 590, 600}, 3);
    GameObject& root = MakeHud();
    const auto* change = Below(root, Hud::NameScore).GetComponent<ScoreChange>();
    ASSERT_EQ(change->starList.size(), 3u);
    // In threshold order, and each drawn over the ones after it.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(change->starList[i]->Name(), "Star" + std::to_string(i + 1));
    // A later sibling is drawn on top, so the sibling order has to run against the list order:
    // Star1 has the highest index and Star3 the lowest.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_GT(change->starList[i - 1]->transform().SiblingIndex(),
                  change->starList[i]->transform().SiblingIndex());
    }
}

TEST_F(HudTemplateTest, EveryWordOfTheLevelSpeaksThePickedLanguage) {
    StartLevel();
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 12);
    GameObject& root = MakeHud();
    // The shows and the goal strip come up after the choice, in the next frame.
    auto words = [&](const char* show) {
        Below(root, show).SetActive(true);
        Runner().RunFrames(1);
        return Below(Below(root, show), "Word").GetComponent<TextMesh>()->text;
    };
    // MakeHud switched to English, so this is a real change made while the display is already up.
    // The level label has to follow within the call.
    GameLogic::PersistData().SetLanguageCode("zh-TW");
    EXPECT_EQ(TextOf(Below(Below(root, Hud::NameScorePanel), Hud::NameLevelLabel)), "第12關");
    EXPECT_EQ(words(Hud::NameNiceEffect), "漂亮！");
    EXPECT_EQ(words(Hud::NamePerfectEffect), "完美！");
    EngineProxy::ShowUI(Constant::TargetStrip);
    Runner().RunFrames(1);
    EXPECT_EQ(TextOf(Below(Below(root, Constant::TargetStrip), "Goal")), "救出所有小動物！");
}

TEST_F(HudTemplateTest, BallCounterFollowsTheBudgetAndCatchesUpWhenShownAgain) {
    LevelRuntime& level = StartLevel({1000, 2000, 3000}, 1, 12);
    GameObject* counter = GameObject::Create("BallCounter");
    // The mesh is added before the counter, which is expected to write "12" into it as soon as it
    // is added.
    auto* mesh = counter->AddComponent<TextMesh>();
    counter->AddComponent<BallCounter>();
    EXPECT_EQ(mesh->text, "12");
    level.PlayerData().LostSurplusBall();
    EXPECT_EQ(mesh->text, "11");
    counter->SetActive(false);  // hidden at the level's end
    // The balls are added while the counter is inactive, so its text has to be brought up to date
    // on activation: 11 + 5 = 16.
    level.PlayerData().AddUseableBall(5);
    counter->SetActive(true);  // and shown again on the revive
    EXPECT_EQ(mesh->text, "16");
}

TEST_F(HudTemplateTest, GoalCounterStandsJustRightOfTheGoalIcon) {
    StartLevel();
    GameObject* cam = GameObject::Create("MainCamera");
    cam->SetTag("MainCamera");
    // Half the view's height is 7.7 units, so the icon at 6.8 sits 0.9 below the top edge.
    cam->AddComponent<Camera>()->orthographicSize = 7.7f;
    GameObject* icon = GameObject::Create("Target_Icon");
    icon->transform().SetPosition({-3.3f, 6.8f, 0});
    GameObject& counter = Below(MakeHud(), Hud::NameGoalCounter);
    const Camera& camera = *Camera::main();
    const Vector3 iconScreen = camera.WorldToScreenPoint(icon->transform().Position());
    // Half of the 0.9 units that the screenshot test's field gives the icon, turned into pixels.
    const float iconRadius = 0.45f * camera.PixelsPerUnit();
    // Window rectangles start at the top left; screen points at the bottom left.
    const Rect box = counter.GetComponent<RectTransform>()->ScreenRect();
    const float iconTop = static_cast<float>(Screen::height()) - iconScreen.y;
    // The counter's left edge must lie between 0.8 and 1.4 radii right of the icon's centre, which
    // is 0.36 to 0.63 units: close by, without covering much of the icon.
    EXPECT_GT(box.x, iconScreen.x + iconRadius * 0.8f);
    EXPECT_LT(box.x, iconScreen.x + iconRadius * 1.4f);
    EXPECT_NEAR(box.y + box.height / 2, iconTop, 1);

    // It follows the icon when the view moves: a view moved down shows the icon higher up.
    cam->transform().SetPosition({0, -2, 0});
    Runner().RunFrames(1);
    const Rect moved = counter.GetComponent<RectTransform>()->ScreenRect();
    // Window y grows downwards, so a counter that moved up has the smaller y and the difference is
    // positive: two units of camera travel, in pixels.
    EXPECT_NEAR(box.y - moved.y, 2 * camera.PixelsPerUnit(), 1);
}

TEST_F(HudTemplateTest, PagesHoldThePlacesTheResultScreensFill) {
    StartLevel();
    GameObject& root = MakeHud();
    const struct {
        const char* page;
        std::vector<const char*> buttons;
    } pages[] = {
        {Constant::SuccessPage, {Hud::NameHomeButton, Hud::NameRestartButton, Hud::NameNextButton}},
        {Constant::FailurePage, {Hud::NameHomeButton, Hud::NameRestartButton}},
        {Constant::ReliveStrip, {Hud::NameReliveButton, Hud::NameGiveUpButton}},
    };
    // Pages share button names such as the home button's, so each is looked up below its own page.
    // The pages are still hidden here, and the lookup has to reach into them all the same.
    for (const auto& p : pages) {
        GameObject& page = Below(root, p.page);
        for (const char* button : p.buttons)
            EXPECT_NE(Below(page, button).GetComponent<Button>(), nullptr) << p.page << button;
    }
    GameObject& success = Below(root, Constant::SuccessPage);
    GameObject& stars = Below(success, Hud::NameResultStars);
    ASSERT_EQ(stars.transform().ChildCount(), 3);
    // ActiveSelf is asked rather than ActiveInHierarchy because the page itself is hidden, which
    // would make the latter false even for a star wrongly left on.
    for (Transform* star : stars.transform().Children())
        EXPECT_FALSE(Below(star->gameObject(), Hud::NameEarnedStar).ActiveSelf());
    EXPECT_NE(Below(success, Hud::NameRewardLabel).GetComponent<Text>(), nullptr);
    EXPECT_NE(Below(success, Hud::NameLevelLabel).GetComponent<Text>(), nullptr);
}

}  // namespace
}  // namespace hudfix
