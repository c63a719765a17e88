// The boosters' buttons on the level's strip, played with real taps: what a tap costs and does,
// when a button is greyed, the page that asks before a dear one, and the success page's mark.

#include "game/ui/hud/BoosterButton.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boosters/Boosters.h"
#include "game/play/Shooter.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/dialogs/DialogTemplates.h"
#include "game/ui/hud/HudTemplates.h"
#include "services/ads/AdStage.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/testkit/Taps.h"

namespace boardfix {
namespace {

class BoosterButtonTest : public BoardTest {
protected:
    BoosterButtonTest() {
        GameLogic::PersistData() = PersistData();
        // The dear one asks in a dialog of the dialog layer.
        EnsureDialogLayer();
    }

    // Five striped rows with a pet in the corner, and a purse of `gold` with no booster owned.
    void Play(int gold, int limit = 30) {
        auto rows = StripedRows(5);
        rows[0][9] = kRedPet;
        StartLevel(Level(rows, limit));
        ASSERT_TRUE(RunUntilState(GameState::Playing));
        ::PersistData& persist = GameLogic::PersistData();
        for (BoosterType type : kBoosterTypes) {
            while (persist.TakeBooster(type)) {
            }
        }
        persist.SpendGold(persist.Gold());
        persist.AddGold(gold);
    }

    GameObject& ButtonOf(BoosterType type) { return Find(Hud::BoosterButtonName(type)); }
    bool Greyed(BoosterType type) { return !ButtonOf(type).GetComponent<Button>()->interactable(); }
    // A tap, and the click's delay after it.
    void TapAndWait(GameObject& o) {
        taps::Tap(Runner(), o);
        Runner().RunFrames(40);
    }
    Ball* Shooting() { return Runtime().ShootBall().Get(); }
    int Gold() { return GameLogic::PersistData().Gold(); }
    GameObject* Confirm() { return GameObject::Find("BoosterConfirm"); }
};

TEST_F(BoosterButtonTest, ATapBuysAndUsesEachBoosterAtOnce) {
    Play(1000);
    Ref<Ball> loaded = Shooting();
    TapAndWait(ButtonOf(BoosterType::RainbowPearl));
    EXPECT_EQ(loaded->ShowColor(), ItemColor::ANY);
    EXPECT_EQ(Gold(), 960);
    // The pearl is loaded: neither a second pearl nor a blast ball can go on it.
    EXPECT_TRUE(Greyed(BoosterType::RainbowPearl));
    EXPECT_TRUE(Greyed(BoosterType::BlastBall));
    EXPECT_FALSE(Greyed(BoosterType::FiveMoreBalls));

    // Swapped away, the next ball can take a blast.
    Shooting()->gameObject().GetComponentInParent<Shooter>()->ChangeBall();
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_FALSE(Greyed(BoosterType::BlastBall));
    TapAndWait(ButtonOf(BoosterType::BlastBall));
    EXPECT_TRUE(Shooting()->IsBlast());
    EXPECT_EQ(Gold(), 880);

    // Five more balls costs 120, above the 100 that asks first: the page, then its buy button.
    const int balls = Runtime().PlayerData().SurplusBall();
    TapAndWait(ButtonOf(BoosterType::FiveMoreBalls));
    ASSERT_NE(Confirm(), nullptr);
    EXPECT_EQ(Gold(), 880);
    TapAndWait(Find(DialogTemplates::NameBuyButton));
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_EQ(Runtime().PlayerData().SurplusBall(), balls + 5);
    EXPECT_EQ(Gold(), 760);
    EXPECT_TRUE(Greyed(BoosterType::FiveMoreBalls));  // once a level
}

TEST_F(BoosterButtonTest, ClosingTheQuestionSpendsNothing) {
    Play(1000);
    TapAndWait(ButtonOf(BoosterType::FiveMoreBalls));
    ASSERT_NE(Confirm(), nullptr);
    TapAndWait(Find(DialogTemplates::NameCloseButton));
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_EQ(Gold(), 1000);
    EXPECT_EQ(Runtime().BoosterMask(), 0);
}

TEST_F(BoosterButtonTest, ButtonsShowPriceAndOwnedAndGreyWhenUnusable) {
    Play(50);
    auto price = [&](BoosterType t) {
        return Hud::FindBelow(ButtonOf(t), "Amount")->GetComponent<Text>()->text;
    };
    EXPECT_EQ(price(BoosterType::RainbowPearl), "40");
    EXPECT_EQ(price(BoosterType::BlastBall), "80");
    EXPECT_EQ(price(BoosterType::FiveMoreBalls), "120");
    // 50 gold buys a pearl only.
    EXPECT_FALSE(Greyed(BoosterType::RainbowPearl));
    EXPECT_TRUE(Greyed(BoosterType::BlastBall));
    EXPECT_TRUE(Greyed(BoosterType::FiveMoreBalls));
    GameObject* badge = Hud::FindBelow(ButtonOf(BoosterType::BlastBall), "Owned");
    EXPECT_FALSE(badge->ActiveSelf());
    // One owned is used without gold: the button wakes and shows the count.
    GameLogic::PersistData().AddBooster(BoosterType::BlastBall, 2);
    EngineProxy::ChangeBooster();
    EXPECT_FALSE(Greyed(BoosterType::BlastBall));
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(Hud::FindBelow(*badge, "Count")->GetComponent<Text>()->text, "2");

    // A greyed button's tap does nothing.
    const ItemColor color = Shooting()->ShowColor();
    TapAndWait(ButtonOf(BoosterType::FiveMoreBalls));
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_EQ(Shooting()->ShowColor(), color);
    EXPECT_EQ(Gold(), 50);

    // While a ball is on its way no booster can be used.
    Runtime().SwitchState(GameState::Blocked);
    for (BoosterType type : kBoosterTypes)
        EXPECT_TRUE(Greyed(type)) << BoosterTypeName(type);
}

TEST_F(BoosterButtonTest, KeysAndThePadPressTheButtonsAndAnswerTheQuestion) {
    Play(1000);
    auto press = [&](auto queue) {
        queue(true);
        Runner().RunFrames(1);
        queue(false);
        Runner().RunFrames(40);
    };
    Ref<Ball> loaded = Shooting();
    press([](bool d) { Input::QueueKey(KeyCode::Alpha1, d); });
    EXPECT_EQ(loaded->ShowColor(), ItemColor::ANY);
    // The pad's Y asks about five more balls; Enter answers with the question's buy button, and
    // fires nothing meanwhile.
    const int balls = Runtime().PlayerData().SurplusBall();
    press([](bool d) { Input::QueueGamepadButton(0, GamepadButton::Y, d); });
    ASSERT_NE(Confirm(), nullptr);
    press([](bool d) { Input::QueueKey(KeyCode::Return, d); });
    EXPECT_EQ(Confirm(), nullptr);
    EXPECT_EQ(Runtime().PlayerData().SurplusBall(), balls + 5);
    EXPECT_EQ(Runtime().State(), GameState::Playing);
    EXPECT_EQ(Shooting(), loaded.Get());
}

TEST_F(BoosterButtonTest, TheStripAndTheWayHomeStandAboveABanner) {
    Play(0);
    auto bottom = [](GameObject& o) {
        const Rect r = o.GetComponent<RectTransform>()->ScreenRect();
        return r.y + r.height;
    };
    GameObject& strip = Find(Hud::NameBoosterStrip);
    const float before = bottom(strip);
    const int banner = AdStage::ShowBanner("SlotAds", "GameBanner", 120);
    ASSERT_NE(banner, 0);
    Runner().RunFrames(2);
    const Rect ad = AdStage::BannerObject()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_LE(bottom(strip), ad.y + 0.5f);
    EXPECT_LE(bottom(Find(Hud::NameBackButton)), ad.y + 0.5f);
    AdStage::HideBanner(banner);
    Runner().RunFrames(2);
    EXPECT_NEAR(bottom(strip), before, 0.5f);
}

TEST_F(BoosterButtonTest, TheSuccessPageMarksAWinWithBoosters) {
    for (const bool boosted : {false, true}) {
        SCOPED_TRACE(boosted);
        pages.clear();
        // The one pet hangs from nothing: the first shot's result frees it and wins.
        StartLevel(Level({{kYellow}, {-1, -1, -1, -1, kRedPet}}));
        ASSERT_TRUE(RunUntilState(GameState::Playing));
        GameLogic::PersistData().AddGold(100);
        if (boosted) TapAndWait(ButtonOf(BoosterType::RainbowPearl));
        EXPECT_EQ(Runtime().BoosterMask() != 0, boosted);
        Runtime().SwitchState(GameState::Blocked);
        Runtime().SwitchState(GameState::Result);
        ASSERT_TRUE(RunUntilState(GameState::Success));
        ASSERT_TRUE(Runner().RunUntil([&] { return Shown(Constant::SuccessPage); }, 5));
        Runner().RunFrames(2);
        GameObject* mark = GameObject::Find(Hud::NameWonWithBoosters);
        EXPECT_EQ(mark != nullptr, boosted);
        if (mark) {
            EXPECT_TRUE(mark->transform().Find("RainbowPearl")->gameObject().ActiveSelf());
            EXPECT_FALSE(mark->transform().Find("BlastBall")->gameObject().ActiveSelf());
        }
    }
}

}  // namespace
}  // namespace boardfix
