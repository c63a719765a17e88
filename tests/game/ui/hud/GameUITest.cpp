// The page switchboard: which page each name shows, the sound it plays, the goal strip's own
// 2-second close, and what hiding leaves alone.
#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "game/core/Constant.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace hudfix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds the switchboard over four bare objects, so the tests see which page is active and not
// what is on it.
class GameUITest : public HudTest {
protected:
    GameUITest() {
        GameObject* root = GameObject::Create("GameUI");
        for (const char* name : {Constant::SuccessPage, Constant::FailurePage,
                                 Constant::TargetStrip, Constant::ReliveStrip})
            pages[name] = GameObject::Create(name, root);
        ui = root->AddComponent<GameUI>();
        ui->successPage = pages[Constant::SuccessPage];
        ui->failurePage = pages[Constant::FailurePage];
        ui->targetStrip = pages[Constant::TargetStrip];
        ui->reliveStrip = pages[Constant::ReliveStrip];
        ui->Awake();  // a scene's builder wires the pages before the switchboard wakes
        Runner().RunFrames(1);
    }
    // The map is sorted by name, so the list comes out in that order whatever the order of
    // showing; expectations must be written the same way.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const auto& [name, page] : pages)
            if (page->ActiveSelf()) shown.push_back(name);
        return shown;
    }

    std::map<std::string, GameObject*> pages;
    GameUI* ui;
};

TEST_F(GameUITest, EachNameShowsItsPageWithItsSound) {
    EXPECT_THAT(Shown(), IsEmpty());
    // An empty sound means the page opens silently. Settings stands for a name without a page: it
    // must show nothing and play nothing.
    const struct {
        const char* name;
        std::optional<SoundType> sound;
    } cases[] = {
        {Constant::TargetStrip, std::nullopt},
        {Constant::ReliveStrip, SoundType::Failure},
        {Constant::SuccessPage, SoundType::GameOver},
        {Constant::FailurePage, SoundType::GameFailure},
        {"Settings", std::nullopt},
    };
    for (const auto& c : cases) {
        // Result pages do not close by themselves, so each case starts with all pages hidden and
        // no sounds recorded.
        for (auto& [name, page] : pages)
            page->SetActive(false);
        sounds.clear();
        EngineProxy::ShowUI(c.name);
        if (pages.count(c.name)) {
            EXPECT_THAT(Shown(), ElementsAre(c.name)) << c.name;
        } else {
            EXPECT_THAT(Shown(), IsEmpty()) << c.name;
        }
        if (c.sound) {
            EXPECT_THAT(SoundTypes(), ElementsAre(*c.sound)) << c.name;
        } else {
            EXPECT_THAT(SoundTypes(), IsEmpty()) << c.name;
        }
    }
}

TEST_F(GameUITest, GoalStripClosesItselfAfterTwoSecondsAndTheFirstCloseWins) {
    EngineProxy::ShowUI(Constant::TargetStrip);
    Runner().RunSeconds(1.5);
    EngineProxy::ShowUI(Constant::TargetStrip);  // its own close would come at 3.5 s
    // Showing the strip again does not cancel the first countdown; each call runs its own.
    EXPECT_EQ(ui->RunningTaskCount(), 2);
    // The checks fall at 1.95 and 2.05 seconds, on either side of the first close, which hides the
    // strip although it was shown again at 1.5.
    Runner().RunSeconds(0.45);
    EXPECT_TRUE(pages[Constant::TargetStrip]->ActiveSelf());
    Runner().RunSeconds(0.1);
    EXPECT_FALSE(pages[Constant::TargetStrip]->ActiveSelf());
    // This reaches 3.65 seconds, past the second close at 3.5, which finds the strip already
    // hidden and changes nothing.
    Runner().RunSeconds(1.6);
    EXPECT_EQ(ui->RunningTaskCount(), 0);
    EXPECT_FALSE(pages[Constant::TargetStrip]->ActiveSelf());
}

TEST_F(GameUITest, ResultPagesStayWhileTheReviveStripCanBeHidden) {
    for (const char* name : {Constant::ReliveStrip, Constant::SuccessPage, Constant::FailurePage})
        EngineProxy::ShowUI(name);
    // All four names are asked to hide, but of the three pages shown the revive strip alone obeys.
    for (const char* name : {Constant::SuccessPage, Constant::FailurePage, Constant::TargetStrip,
                             Constant::ReliveStrip})
        EngineProxy::HideUI(name);
    // Waiting longer than the goal strip's 2 seconds shows that no delayed close takes the result
    // pages away either.
    Runner().RunSeconds(3);
    EXPECT_THAT(Shown(), ElementsAre(Constant::FailurePage, Constant::SuccessPage));
}

}  // namespace
}  // namespace hudfix
