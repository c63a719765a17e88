// The ranking dialog as built: three board tabs over the recycling list of the chosen board's
// rows, today's reward, and the reward button that grants once a day.

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/CompositionRoot.h"
#include "game/ads/AdsManager.h"
#include "game/ranking/screens/RankingCtrl.h"
#include "game/ranking/screens/RankingReward.h"
#include "game/ranking/screens/RankingTemplates.h"
#include "game/ui/widgets/UiBuild.h"
#include "services/ads/AdStage.h"
#include "tests/game/ranking/RankingFixture.h"

namespace rankingfix {
namespace {

// Opens the real ranking dialog on boards that are already loaded and checks what the player would
// read on it. The base fixture supplies the service, the standing clock and the clean-up; the
// constructor here registers the game's content, signs in and loads the boards. Tests then open
// the dialog, switch tabs or press the reward button, let frames run and compare the labels with
// the ranking data.
class RankingDialogTest : public RankingScreenTest {
protected:
    // The order matters: content must be registered before a dialog can be built, and the sign-in
    // must precede the load, since boards fail without it. The wait's result is not checked here;
    // the first test asserts that the data is loaded.
    RankingDialogTest() {
        RegisterGameContent();
        SignIn();
        GameObject* host = GameObject::Create("Loader");
        struct Loader : Component {};
        host->AddComponent<Loader>()->StartTask(GameLogic::RankingData()->LoadData());
        Runner().RunUntil([] { return GameLogic::RankingData()->IsLoaded(); }, 12);
    }
    // The canvas is made before the dialog is requested, and 0.6 s passes before the dialog is
    // looked up by name. EXPECT is used because the ASSERT macros work only in functions that
    // return void.
    GameObject& Open() {
        GameObject* canvas = GameObject::Instantiate("Persistent/DialogCanvas");
        EXPECT_NE(canvas, nullptr);
        EngineProxy::OpenDialog(DialogType::Ranking);
        Runner().RunSeconds(0.6);
        GameObject* dialog = GameObject::Find("Ranking");
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    // The rank labels of the rows in view, top first.
    std::vector<std::string> Ranks(RankingCtrl& ctrl) {
        std::vector<std::string> out;
        auto cells = ctrl.rankingScrollView->VisibleCells();
        // The pairs sort by row index first, so the labels come out from top to bottom whatever
        // order the list hands its cells over in.
        std::sort(cells.begin(), cells.end());
        for (auto& [index, cell] : cells)
            out.push_back(cell->GetComponent<RankingItem>()->rank->text);
        return out;
    }
    // Ranks look much alike from board to board; the scores are what tells one board's rows from
    // another's.
    std::vector<std::string> Scores(RankingCtrl& ctrl) {
        std::vector<std::string> out;
        auto cells = ctrl.rankingScrollView->VisibleCells();
        std::sort(cells.begin(), cells.end());
        for (auto& [index, cell] : cells)
            out.push_back(cell->GetComponent<RankingItem>()->score->text);
        return out;
    }
};

TEST_F(RankingDialogTest, ThreeTabsShowTheirBoardsBestFirstAndRebuildOnEachSwitch) {
    ASSERT_TRUE(GameLogic::RankingData()->IsLoaded());
    auto* ctrl = Open().GetComponent<RankingCtrl>();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->rankTabs.size(), 3u);
    EXPECT_EQ(ctrl->rankTabs[2]->current, RankingType::WealthRank);
    EXPECT_TRUE(ctrl->rankTabs[0]->GetComponent<Toggle>()->isOn());

    // Builds the labels straight from the data, in its rank order and with the full stop the cells
    // add, for example "1.".
    auto expected = [](RankingType board) {
        std::vector<std::string> ranks;
        const auto rows = GameLogic::RankingData()->GetRankingData(board);
        for (const auto& [rank, row] : *rows)
            ranks.push_back(std::to_string(row.rank) + ".");
        return ranks;
    };
    const std::vector<std::string> first = Ranks(*ctrl);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], "1.");
    const std::vector<std::string> all = expected(RankingType::LevelRank);
    ASSERT_GE(all.size(), first.size());
    // The list only has cells for the rows in view, so they are compared with the same number of
    // rows from the start of the board. The size check above keeps that range inside the vector.
    EXPECT_EQ(first, std::vector<std::string>(all.begin(), all.begin() + first.size()));
    const std::vector<std::string> levelScores = Scores(*ctrl);

    ctrl->rankTabs[2]->GetComponent<Toggle>()->SetIsOn(true);
    // The rows are read after one frame, which gives the list time to rebuild for the new tab.
    Runner().RunFrames(1);
    EXPECT_EQ(ctrl->rankingScrollView->ItemCount(),
              static_cast<int>(
                  GameLogic::RankingData()->GetRankingData(RankingType::WealthRank)->size()));
    EXPECT_NE(Scores(*ctrl), levelScores);

    ctrl->rankTabs[0]->GetComponent<Toggle>()->SetIsOn(true);
    Runner().RunFrames(1);
    // Coming back must give the very same scores, so nothing of the wealth board may linger in
    // reused cells.
    EXPECT_EQ(Scores(*ctrl), levelScores);
}

TEST_F(RankingDialogTest, ARowShowsThePlaceWithAFullStopTheNameAndTheScore) {
    RankingRowData row;
    row.rank = 7;
    row.nick = "Kestrel";
    row.score = 1234;
    GameObject* cell = GameObject::Create("Cell");
    auto* c = cell->AddComponent<RankingItem>();
    c->rank = cell->AddComponent<Text>();
    GameObject* n = GameObject::Create("Nick", cell);
    c->nick = n->AddComponent<Text>();
    GameObject* s = GameObject::Create("Score", cell);
    c->score = s->AddComponent<Text>();
    // The cell is put together by hand, so all three labels have to be assigned before this call
    // writes to them.
    c->UpdateContent(row);
    EXPECT_EQ(c->rank->text, "7.");
    EXPECT_EQ(c->nick->text, "Kestrel");
    EXPECT_EQ(c->score->text, "1234");
}

TEST_F(RankingDialogTest, TheRewardVideoGrantsTodaysRewardOnceThenTheButtonCountsDown) {
    // Set before the AdsManager is added, so that the failure is already in force when it starts.
    Settings::Override("SlotAds.Failure", "no-network");
    GameObject* ads = GameObject::Create("Ads");
    ads->AddComponent<AdsManager>();
    GameObject& dialog = Open();
    auto* ctrl = dialog.GetComponent<RankingCtrl>();
    EXPECT_EQ(ctrl->rewardTxt->text, "Daily reward");
    // Compared with the game's own reward amounts, so changing those does not break the test.
    EXPECT_EQ(ctrl->rewardLifeTxt->text, std::to_string(GameLogic::GetRankRewardLife()));
    EXPECT_EQ(ctrl->rewardGoldTxt->text, std::to_string(GameLogic::GetRankRewardGold()));

    GameObject* button = nullptr;
    for (auto* r : dialog.GetComponentsInChildren<RankingReward>())
        button = &r->gameObject();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetComponent<Button>()->interactable());
    Runner().RunSeconds(1);  // the video has loaded
    // Taken before the click, because the check below is on the difference and not on a fixed
    // total.
    const int gold = GameLogic::PersistData().Gold();
    button->GetComponent<Button>()->onClick.Raise();
    // Two waits, one for the video to appear and one for it to close. The gold is checked only
    // after the second, with two more frames for the grant and the button to settle.
    ASSERT_TRUE(Runner().RunUntil([] { return AdStage::IsShowingFullScreen(); }, 2));
    ASSERT_TRUE(Runner().RunUntil([] { return !AdStage::IsShowingFullScreen(); }, 2));
    Runner().RunFrames(2);
    EXPECT_EQ(GameLogic::PersistData().Gold(), gold + GameLogic::GetRankRewardGold());
    EXPECT_TRUE(GameLogic::RankingData()->IsRewardToday());
    EXPECT_FALSE(button->GetComponent<Button>()->interactable());
    // The fixture's clock stands at 10:00:00 UTC, and the next UTC date begins 14 hours later. The
    // seconds run above do not move that clock, so the text is exact.
    EXPECT_EQ(button->transform()
                  .Find(RankingTemplates::NameCountdown)
                  ->gameObject()
                  .GetComponent<Text>()
                  ->text,
              "14:00:00");
}

}  // namespace
}  // namespace rankingfix
