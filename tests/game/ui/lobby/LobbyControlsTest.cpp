// The lobby's strips, buttons and dialogs through real taps: the hearts and the refill clock,
// the gold, the play button, the three ways the no-life dialog offers, playing by gold, the
// free gold's clock, the settings' switches and languages, and the features not there yet.
#include <gmock/gmock.h>

#include <set>
#include <tuple>

#include "engine/core/ObjectTemplate.h"
#include "engine/platform/Application.h"
#include "engine/render/HeadlessGraphics.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/core/ConfigData.h"
#include "game/core/DataCenter.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "game/ui/dialogs/DialogTemplates.h"
#include "game/ui/lobby/LanguageChoice.h"
#include "game/ui/lobby/LobbyButtons.h"
#include "game/ui/lobby/LobbyStrips.h"
#include "game/ui/lobby/RewardGoldBtn.h"
#include "game/ui/lobby/SettingSwitches.h"
#include "game/ui/widgets/TimeText.h"
#include "services/ads/AdStage.h"
#include "services/settings/Settings.h"
#include "services/time/TimeSync.h"
#include "tests/game/ui/lobby/LobbyFixture.h"

namespace lobbyfix {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Covers the two sides of the hour and the bottom end. The hour is written without padding and
// appears from 3600 on, while minutes and seconds keep two digits: 7043 is 1 hour, 57 minutes and
// 23 seconds, so "1:57:23". Zero and a time already past both read "00:00", never a minus sign.
TEST(TimeTextTest, ReadsAsMinutesAndSecondsAndFromAnHourOnWithTheHours) {
    const std::tuple<int, const char*> cases[] = {
        {3599, "59:59"},     {3600, "1:00:00"}, {7043, "1:57:23"}, {59, "00:59"},
        {36000, "10:00:00"}, {0, "00:00"},      {-30, "00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeText::Countdown(seconds), text) << seconds;
}

// The lobby with the dialog and message layers of start-up over it.
class LobbyControlsTest : public LobbyTest {
protected:
    // The templates are registered first because Instantiate looks them up by name. Both layers
    // are marked to outlive scene loads, since OpenLobby loads a scene afterwards and `layer` is
    // used after that. The dictionary is replaced whole with short texts, so the tests can compare
    // messages word for word. A later SwitchLanguage puts a real table in place of these.
    LobbyControlsTest() {
        RegisterPersistentTemplates();
        RegisterDialogTemplates();
        layer = GameObject::Instantiate("Persistent/DialogCanvas");
        GameObject::DontDestroyOnLoad(layer);
        GameObject* popups = GameObject::Instantiate("Persistent/PopupCanvas");
        GameObject::DontDestroyOnLoad(popups);
        GameLogic::LanguageData().descriptionDict = {
            {LanguageType::GoldPlayDescription, "Play for {0} gold?"},
            {LanguageType::CanNotPlayDescription, "Wait for your lives"},
            {LanguageType::VideoPlayDescription, "Watch to play"},
            {LanguageType::GoldNotEnoughDescription, "Not enough gold!"},
            {LanguageType::NetworkBreakDescription, "No video now"},
            {LanguageType::ShareGameDescription, "Come and play!"},
            {LanguageType::ShareCopiedDescription, "On your clipboard"},
            {LanguageType::LoadErrorDescription, "Could not open"},
        };
    }
    // Reachability is kept by Application, outside the fixture, so a test that ended with the
    // network off would otherwise pass that state on to the next one.
    ~LobbyControlsTest() override {
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    // The dialog on top, once it has loaded.
    GameObject* OpenedDialog() {
        // Opening a dialog holds the operation lock, so the stack is read after the lock is
        // released or two seconds have gone by. The result of the wait is not checked here;
        // callers assert that the returned pointer is not null.
        Runner().RunUntil([] { return !GameLogic::OperationLock(); }, 2);
        auto& stack = layer->GetComponent<DialogCanvas>()->currentDialog;
        return stack.empty() ? nullptr : stack.back().Get();
    }
    // Finds a named part anywhere below the dialog. It has to find hidden parts too, because Shown
    // looks up buttons that are expected to be inactive.
    GameObject& In(GameObject& dialog, const char* name) {
        GameObject* o = Hud::FindBelow(dialog, name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Asks for the dialog directly instead of through the play button, so the life check and the
    // choice of CurrentLevel are left out. The two extra frames give the dialog time to choose its
    // button and text before a test reads them.
    GameObject* OpenNoLifeDialog() {
        EngineProxy::OpenDialog(DialogType::RewardLife);
        GameObject* dialog = OpenedDialog();
        Runner().RunFrames(2);
        return dialog;
    }
    // Asks for activity through the whole hierarchy, so a button whose parent is hidden counts as
    // not shown.
    bool Shown(GameObject& dialog, const char* name) {
        return In(dialog, name).ActiveInHierarchy();
    }
    // Creates the ads manager at the first call; later calls find it and change nothing but the
    // reachability. A test can therefore switch between online and offline as often as it likes.
    void UseAds(bool reachable) {
        if (!AdsManager::Instance()) GameObject::Create("Ads")->AddComponent<AdsManager>();
        Application::SetInternetReachability(reachable
                                                 ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : NetworkReachability::NotReachable);
    }

    // The DialogCanvas object, made in the constructor. Tests reach the stack of open dialogs and
    // the mask behind them through it.
    GameObject* layer = nullptr;
};

// Three lives of five leave two to refill, so the clock must run. Store stamps the fill time with
// the current second, which puts the refill in the future.
TEST_F(LobbyControlsTest, ThreeOfFiveHeartsAreRedAndTheClockCountsToTheRefill) {
    Store(3, 0, 1);
    OpenLobby();
    auto& strip = *Named(LobbyScene::NameLifeStrip).GetComponent<LifeStrip>();
    ASSERT_EQ(strip.lifeHeartList.size(), 5u);
    // Hearts 0 to 2 carry the held tint and hearts 3 and 4 stay white, so the strip fills from the
    // front of the list.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(strip.lifeHeartList[i]->color, i < 3 ? LifeStrip::HeldTint : Color::White()) << i;
    auto& timer = *Named(LobbyScene::NameLifeStrip).GetComponent<NextLifeTimer>();
    EXPECT_TRUE(timer.clock->ActiveSelf());
    // Compared with the remaining time worked out at this moment, not with a fixed text, because
    // the wait depends on the configuration and on the running clock.
    EXPECT_EQ(timer.timeTxt->text, TimeText::Countdown(GameLogic::GetFillLifeLastTime()));

    // With all lives back there is nothing to wait for: the last heart turns red and the clock
    // disappears within one frame.
    GameLogic::PersistData().FillLife();
    Runner().RunFrames(1);
    EXPECT_EQ(strip.lifeHeartList[4]->color, LifeStrip::HeldTint);
    EXPECT_FALSE(timer.clock->ActiveSelf());
}

TEST_F(LobbyControlsTest, TheRefillClockWaitsForTheTimeToBeKnown) {
    // This must come before the clock is unset below, because Store writes GetCurrentSeconds as
    // the fill time. The base constructor has already synced the clock, which is why the test has
    // to take the time away again.
    Store(3, 0, 1);
    // A lobby drawn before start-up has asked the time (the web page's, after a reload).
    GameLogic::TimeData().baseTime = 0;
    OpenLobby();
    auto& timer = *Named(LobbyScene::NameLifeStrip).GetComponent<NextLifeTimer>();
    EXPECT_FALSE(timer.clock->ActiveSelf()) << timer.timeTxt->text;
    // Nothing tells the timer that the time is now known, so the test runs a little over a second
    // to let its periodic refresh notice.
    GameLogic::TimeData().SyncTime(TimeSync::DeviceTime());
    Runner().RunSeconds(1.1);
    EXPECT_TRUE(timer.clock->ActiveSelf());
    const int left = GameLogic::GetFillLifeLastTime();
    // Lives are missing and the fill time was stamped moments ago, so the wait lies above zero and
    // within a single refill interval.
    EXPECT_GT(left, 0);
    EXPECT_LE(left, GameLogic::ConfigData().FillLifeInteval());
    EXPECT_EQ(timer.timeTxt->text, TimeText::Countdown(left));
}

// No frame runs between AddGold and the second check, so the strip has to follow the balance from
// within the call and not by polling in an update: 250 plus 100 reads "350" at once.
TEST_F(LobbyControlsTest, TheGoldStripFollowsTheBalance) {
    Store(5, 250, 1);
    OpenLobby();
    Text* gold = Hud::FindBelow(Named(LobbyScene::NameGoldStrip), "Amount")->GetComponent<Text>();
    EXPECT_EQ(gold->text, "250");
    GameLogic::PersistData().AddGold(100);
    EXPECT_EQ(gold->text, "350");
}

TEST_F(LobbyControlsTest, ThePlayButtonStartsTheHighestLevelOnce) {
    Store(5, 0, 9);
    OpenLobby();
    GameObject& play = Named(LobbyScene::NamePlayButton);
    Tap(play);
    Runner().RunSeconds(0.2);
    Tap(play);  // lands while the first press holds the input
    Runner().RunSeconds(0.6);
    // One entry shows that the second tap started nothing, and four lives left of five show that
    // it cost nothing. The lobby's own load is not in the list, because OpenLobby goes to
    // SceneManager directly and the fixture records what is asked through EngineProxy.
    EXPECT_THAT(scenes, ElementsAre(Constant::SceneGame));
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 9);
    EXPECT_EQ(GameLogic::PersistData().Life(), 4);
}

// The press must neither switch the scene nor touch the balance. The 40 gold are below the price
// of 100, so a wrongly attempted purchase would show up as well.
TEST_F(LobbyControlsTest, WithoutALifeThePlayButtonOpensTheNoLifeDialog) {
    Store(0, 40, 9);
    OpenLobby();
    Tap(Named(LobbyScene::NamePlayButton));
    Runner().RunSeconds(0.6);
    EXPECT_THAT(scenes, IsEmpty());
    GameObject* dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Name(), "RewardLife");
    EXPECT_EQ(GameLogic::PersistData().Life(), 0);
    EXPECT_EQ(GameLogic::PersistData().Gold(), 40);
}

TEST_F(LobbyControlsTest, TheNoLifeDialogOffersTheOneWayThatIsOpen) {
    using namespace DialogTemplates;
    // A reachable network wins over gold, even when the player could pay. Offline, 99 and 100
    // stand on either side of the price: one gold short leaves just the button to wait, the exact
    // price offers to play for gold. The price also fills the {0} in the text.
    OpenLobby();
    // gold, ads reachable: the button shown and the text
    const std::tuple<int, bool, const char*, const char*> cases[] = {
        {99, true, NameVideoButton, "Watch to play"},
        {100, true, NameVideoButton, "Watch to play"},
        {99, false, NameOkButton, "Wait for your lives"},
        {100, false, NameGoldButton, "Play for 100 gold?"},
    };
    // State and network are set before the dialog opens, so each case gets a dialog that makes its
    // choice from its own values.
    for (const auto& [gold, reachable, shown, text] : cases) {
        Store(0, gold, 4);
        UseAds(reachable);
        GameObject* dialog = OpenNoLifeDialog();
        ASSERT_NE(dialog, nullptr);
        // All three buttons are checked in each case, so an offer that stays visible beside the
        // right one fails too.
        for (const char* button : {NameVideoButton, NameOkButton, NameGoldButton})
            EXPECT_EQ(Shown(*dialog, button), button == shown) << gold << " " << button;
        EXPECT_EQ(In(*dialog, NameDescription).GetComponent<Text>()->text, text) << gold;
        // The dialog is closed and given a frame to go, otherwise the next round's OpenedDialog
        // could return this one.
        EngineProxy::CloseDialog();
        Runner().RunFrames(1);
    }
}

TEST_F(LobbyControlsTest, PlayingByGoldSpendsExactlyThePriceAndNoLife) {
    OpenLobby();
    // Ads are made unreachable because the dialog prefers the video when it can be had, and the
    // gold button would stay hidden.
    UseAds(false);
    Store(0, 100, 4);
    // The chosen level, 3, differs from the highest, 4. The check after the purchase can thus tell
    // that the dialog starts the chosen level and leaves CurrentLevel alone.
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 3);
    GameObject* dialog = OpenNoLifeDialog();
    ASSERT_NE(dialog, nullptr);
    GameObject& gold = In(*dialog, DialogTemplates::NameGoldButton);
    EXPECT_EQ(Hud::FindBelow(gold, "Label")->GetComponent<Text>()->text, "100");
    Tap(gold);
    // The second tap follows straight on and must have no effect. The balance is already used up
    // by the first, so a second purchase would leave a "Not enough gold!" message, and the count
    // of messages at the end of the test would give it away.
    Tap(gold);
    Runner().RunSeconds(0.6);
    EXPECT_EQ(GameLogic::PersistData().Gold(), 0);
    EXPECT_EQ(GameLogic::PersistData().Life(), 0);
    EXPECT_THAT(scenes, ElementsAre(Constant::SceneGame));
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 3);
    EXPECT_FALSE(layer->GetComponent<DialogCanvas>()->HasOpenDialog());

    // Short of the price (the balance went down since the dialog opened), nothing is spent.
    Store(0, 100, 4);
    // The dialog opens with exactly 100, so the gold button is on offer. Spending one gold
    // afterwards leaves 99, and the press has to check the balance again instead of relying on
    // what was true at opening.
    dialog = OpenNoLifeDialog();
    GameLogic::PersistData().SpendGold(1);
    Tap(In(*dialog, DialogTemplates::NameGoldButton));
    Runner().RunSeconds(0.6);
    EXPECT_EQ(GameLogic::PersistData().Gold(), 99);
    // A single message for the whole test: the refusal just now, and nothing from the double tap
    // earlier. The scene count stays at the one switch of the first purchase.
    EXPECT_THAT(messages, ElementsAre("Not enough gold!"));
    EXPECT_EQ(scenes.size(), 1u);
}

TEST_F(LobbyControlsTest, TheFreeGoldClockShowsTheWaitAndLocksTheButton) {
    OpenLobby();
    GameLogic::TimeData().SyncTime(TimeSync::DeviceTime());
    const int now = GameLogic::TimeData().GetCurrentSeconds();
    const int interval = GameLogic::ConfigData().GoldRewardInterval();
    // The reward is due one interval after the stored time, so storing now + 1325 - interval makes
    // it due in 1325 seconds whatever the interval is. That is 22 minutes and 5 seconds, the
    // "22:05" expected below. It is stored before the dialog opens, so the first refresh already
    // sees it.
    PlayerPrefs::SetInt(PersistData::RewardGoldTimeKey, now + 1325 - interval);
    EngineProxy::OpenDialog(DialogType::RewardGold);
    GameObject* dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    Runner().RunFrames(1);
    GameObject& video = In(*dialog, DialogTemplates::NameVideoButton);
    auto* clock = video.GetComponent<RewardGoldBtn>();
    // While the wait lasts, the button cannot be pressed and the countdown stands where the reward
    // was shown; the two are never meant to be visible together.
    EXPECT_FALSE(video.GetComponent<Button>()->interactable());
    EXPECT_FALSE(clock->rewardGold->ActiveSelf());
    EXPECT_TRUE(clock->delayTime->ActiveSelf());
    // The device's clock goes on meanwhile: on a loaded machine a second may have passed.
    EXPECT_THAT(clock->delayTime->GetComponent<Text>()->text, ::testing::AnyOf("22:05", "22:04"));

    // Due now: the next refresh, within about a second, opens it.
    PlayerPrefs::SetInt(PersistData::RewardGoldTimeKey, now - interval);
    // The stored time was changed without any notice to the button, so it has to read the
    // preference again by itself while the dialog stays open.
    Runner().RunSeconds(1.1);
    EXPECT_TRUE(video.GetComponent<Button>()->interactable());
    EXPECT_TRUE(clock->rewardGold->ActiveSelf());
    EXPECT_FALSE(clock->delayTime->ActiveSelf());
}

// Two buttons lead to the same offer, and each is tapped once: the one on the gold strip while
// offline, the free gold button while online.
TEST_F(LobbyControlsTest, AddGoldOpensTheFreeGoldOnlyWhenVideosCanBeHad) {
    OpenLobby();
    UseAds(false);
    Tap(Named(LobbyScene::NameAddGoldButton));
    Runner().RunSeconds(0.6);
    EXPECT_THAT(messages, ElementsAre("No video now"));
    // Offline, the dialog is not even asked for; the message takes its place.
    EXPECT_THAT(dialogs, IsEmpty());
    UseAds(true);
    Runner().RunSeconds(2.1);  // the message has gone
    Tap(Named(LobbyScene::NameFreeGoldButton));
    Runner().RunSeconds(0.6);
    EXPECT_THAT(dialogs, ElementsAre(DialogType::RewardGold));
}

TEST_F(LobbyControlsTest, SettingsSwitchMusicAndSoundAndKeepThem) {
    using namespace DialogTemplates;
    OpenLobby();
    Tap(Named(LobbyScene::NameSettingsButton));
    Runner().RunSeconds(0.6);
    GameObject* dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Name(), "Settings");
    Runner().RunFrames(1);
    auto& music = *In(*dialog, NameMusicSwitch).GetComponent<MusicOnOff>();
    auto& sound = *In(*dialog, NameSoundSwitch).GetComponent<SoundOnOff>();
    EXPECT_TRUE(music.iconOn->ActiveSelf());
    EXPECT_EQ(music.background->color, OnOffSwitch::OnTint);

    // Each tap is followed by 0.6 seconds, because a press holds the input for a moment and a tap
    // landing inside that time would be ignored.
    Tap(music.gameObject());
    Runner().RunSeconds(0.6);
    Tap(sound.gameObject());
    Runner().RunSeconds(0.6);
    EXPECT_FALSE(GameLogic::PersistData().IsOpenMusic());
    EXPECT_FALSE(GameLogic::PersistData().IsOpenSound());
    EXPECT_TRUE(music.iconOff->ActiveSelf());
    EXPECT_FALSE(music.iconOn->ActiveSelf());
    EXPECT_EQ(music.background->color, OnOffSwitch::OffTint);
    EXPECT_TRUE(sound.iconOff->ActiveSelf());
    EXPECT_EQ(sound.background->color, OnOffSwitch::OffTint);

    // Music brought back elsewhere (a video ending) shows on the switch.
    GameLogic::PersistData().SetMusicOnOff(true);
    // Checked without running a frame: the switch has to redraw itself from the change in the
    // stored state, not from its own press.
    EXPECT_TRUE(music.iconOn->ActiveSelf());
    EXPECT_EQ(music.background->color, OnOffSwitch::OnTint);

    // The next launch reads what was stored.
    const PersistData relaunched;
    // Music was switched off and on again while sound was only switched off, so a fresh reading
    // must find them different. This shows that the two are stored separately.
    EXPECT_TRUE(relaunched.IsOpenMusic());
    EXPECT_FALSE(relaunched.IsOpenSound());

    Tap(In(*dialog, NameCloseButton));
    Runner().RunSeconds(0.6);
    EXPECT_FALSE(layer->GetComponent<DialogCanvas>()->HasOpenDialog());
    // The mask behind the dialogs must go with the last of them, or the lobby would stay covered.
    EXPECT_FALSE(layer->GetComponent<DialogCanvas>()->mask->ActiveSelf());
}

TEST_F(LobbyControlsTest, SettingsChooseTheLanguageAndReduceFlashing) {
    using namespace DialogTemplates;
    OpenLobby();
    EngineProxy::OpenDialog(DialogType::Settings);
    GameObject* dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    Runner().RunFrames(1);
    // The button's name is the prefix plus the language code. The joined string is a temporary
    // that lives to the end of this statement, long enough for the lookup inside In.
    GameObject& japanese = In(*dialog, (std::string(LanguageButtonPrefix) + "ja").c_str());
    Tap(japanese);
    Runner().RunSeconds(0.6);
    // The code is checked in two places: the player's state, which remembers the choice, and the
    // language data, which supplies the texts.
    EXPECT_EQ(GameLogic::PersistData().LanguageCode(), "ja");
    EXPECT_EQ(GameLogic::LanguageData().LanguageCode(), "ja");
    EXPECT_EQ(japanese.GetComponent<LanguageChoice>()->background->color,
              LanguageChoice::ChosenTint);
    // The other button has to carry the unchosen tint, so that a single language looks selected.
    GameObject& english = In(*dialog, (std::string(LanguageButtonPrefix) + "en").c_str());
    EXPECT_EQ(english.GetComponent<LanguageChoice>()->background->color, LanguageChoice::OtherTint);
    // The dialog's own texts follow at once.
    EXPECT_EQ(Hud::FindBelow(*dialog, "Title")->GetComponent<Text>()->text,
              *GameLogic::LanguageData().GetLangugeString(LanguageType::SettingsTitleDescription));

    auto& flash = *In(*dialog, NameFlashSwitch).GetComponent<FlashOnOff>();
    // This switch shows "on" when flashing is reduced, so it starts off and one tap turns the
    // reduction on.
    EXPECT_FALSE(flash.iconOn->ActiveSelf());
    Tap(flash.gameObject());
    Runner().RunSeconds(0.6);
    EXPECT_TRUE(GameLogic::PersistData().IsReduceFlashing());
    EXPECT_TRUE(flash.iconOn->ActiveSelf());
}

TEST_F(LobbyControlsTest, SharePutsTheGamesPageOnTheClipboardAndRateOpensIt) {
    using namespace DialogTemplates;
    Settings::Override(GamePageKey, "https://roost.test/play");
    std::vector<std::string> opened;
    // The second hook stands in for opening a page: it records the address and reports success, so
    // no browser starts. It refers to the local `opened`, so it must be removed before the test
    // returns.
    Application::SetDesktopHooks({nullptr, [&](const std::string& url) {
                                      opened.push_back(url);
                                      return true;
                                  }});
    OpenLobby();
    EngineProxy::OpenDialog(DialogType::Settings);
    GameObject* dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    Runner().RunFrames(1);
    Tap(In(*dialog, NameShareButton));
    Runner().RunSeconds(2.5);
    // The shared text is the translated sentence, one space and the page from the settings.
    EXPECT_EQ(Application::ClipboardText(), "Come and play! https://roost.test/play");
    Tap(In(*dialog, NameRateButton));
    Runner().RunSeconds(0.6);
    EXPECT_THAT(opened, ElementsAre("https://roost.test/play"));
    // The one message comes from sharing; a page that opens successfully says nothing.
    EXPECT_THAT(messages, ElementsAre("On your clipboard"));

    // Only a web page is ever opened: a page setting that names anything else is refused.
    Settings::Override(GamePageKey, "file:///etc/passwd");
    Runner().RunSeconds(2.5);
    Tap(In(*dialog, NameRateButton));
    Runner().RunSeconds(0.6);
    EXPECT_THAT(opened, ElementsAre("https://roost.test/play"));
    EXPECT_THAT(messages, ElementsAre("On your clipboard", "Could not open"));
    // Hooks and overridden settings are held outside the fixture. They are cleared here so that no
    // later test calls into `opened` after it is gone or sees this page.
    Application::SetDesktopHooks({});
    Settings::ResetForTests();
}

}  // namespace
}  // namespace lobbyfix

namespace lobbyfix {
namespace {

// What a UTF-8 text read somewhere as Latin-1 turns into: "·" becomes "Â·", "é" becomes "Ã©",
// "…" becomes "â€¦". Empty when `text` is clean UTF-8.
std::string Utf8Fault(std::string_view text) {
    // Works on decoded characters, not bytes. The decoder puts U+FFFD where bytes are no valid
    // UTF-8, so that character alone is enough to report the text.
    const std::u32string decoded = textlayout::DecodeUtf8(text);
    if (decoded.find(U'\uFFFD') != std::u32string::npos) return "not UTF-8";
    // Writing the bound as i + 1 < size keeps it right for an empty text, where size - 1 would
    // wrap around to a huge number.
    for (size_t i = 0; i + 1 < decoded.size(); ++i) {
        const char32_t a = decoded[i], b = decoded[i + 1];
        // The UTF-8 lead bytes C2 and C3 read as Â and Ã, and the byte after them lies in 80 to
        // BF. "·" is C2 B7 and so becomes "Â·". Asking for both keeps real words apart: in "São"
        // the ã is another letter, and an Ã before a plain letter is not followed by that range.
        if ((a == U'Â' || a == U'Ã') && b >= 0x80 && b <= 0xBF) return "decoded as Latin-1";
        // Punctuation such as "…" is E2 80 A6. Its first two bytes read as "â€" in Windows-1252,
        // where 80 is the euro sign, so this pair needs its own check.
        if (a == U'â' && b == U'€') return "decoded as Latin-1";
    }
    return {};
}

// Real accents, inverted marks and East Asian scripts must pass, so that the check does not reject
// proper translations. The last case is a lone B7 byte, the Latin-1 middle dot, which is not valid
// UTF-8 by itself; the space after it also ends the hex escape.
TEST(Utf8FaultTest, TellsMisreadTextFromTheRealThing) {
    EXPECT_EQ(Utf8Fault("Ad · VideoAds"), "");
    EXPECT_EQ(Utf8Fault("Grüße, ¡Olé! 金币 골드 ゴールド…"), "");
    EXPECT_EQ(Utf8Fault("Ad Â· VideoAds"), "decoded as Latin-1");
    EXPECT_EQ(Utf8Fault("Ã©"), "decoded as Latin-1");
    EXPECT_EQ(Utf8Fault("Ad \xB7 VideoAds"), "not UTF-8");
}

TEST_F(LobbyControlsTest, EveryTextOnTheLobbyItsDialogsAndTheAdsIsUtf8InEveryLanguage) {
    // The texts are collected from the draw records, which the headless graphics keep, so the test
    // cannot go on with any other renderer.
    auto* graphics = dynamic_cast<HeadlessGraphics*>(Graphics::Installed());
    ASSERT_NE(graphics, nullptr);
    std::set<std::string> drawn;
    // Reads the records after every single frame, so that a text visible for just one frame is
    // still caught. The set keeps each text once, however often it is drawn.
    auto look = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Runner().RunFrames(1);
            for (const DrawRecord& r : graphics->Records())
                if (r.kind == DrawRecord::Kind::Text) drawn.insert(r.what);
        }
    };
    UseAds(true);
    OpenLobby();
    for (const KnownLanguage& language : LanguageData::KnownLanguages()) {
        SCOPED_TRACE(language.code);
        // Switching replaces the fixture's short texts with the language's own table, which is
        // what has to be examined.
        ASSERT_TRUE(GameLogic::LanguageData().SwitchLanguage(language.code));
        // The whole table, shown or not yet.
        for (const auto& [type, text] : GameLogic::LanguageData().descriptionDict)
            EXPECT_EQ(Utf8Fault(text), "") << LanguageTypeName(type) << ": " << text;
        look(2);
        for (DialogType type :
             {DialogType::Settings, DialogType::RewardGold, DialogType::RewardLife}) {
            EngineProxy::OpenDialog(type);
            // Waits until the dialog is really open; otherwise the frames below might be drawn
            // without it and its texts would go unchecked.
            ASSERT_NE(OpenedDialog(), nullptr);
            look(3);
            EngineProxy::CloseDialog();
        }
    }
    // The ad stand-ins' banner, video and interstitial with their made-up adverts.
    const int banner = AdStage::ShowBanner("VideoAds", "GameBanner", 150);
    look(2);
    // The number returned by ShowBanner names the banner to hide, so that it is gone before the
    // full-screen adverts are looked at.
    AdStage::HideBanner(banner);
    for (auto kind : {FullScreenAd::Kind::Video, FullScreenAd::Kind::Interstitial}) {
        FullScreenAd ad;
        ad.kind = kind;
        ad.network = "SlotAds";
        ad.creative = "RewardGold";
        // Lets the advert end by itself after a second of running time, as nobody is there to
        // close it.
        ad.options.headlessSeconds = 1;
        ASSERT_TRUE(AdStage::ShowFullScreen(ad, [](AdEnding) {}));
        look(3);
        // The first advert has to be over before the loop shows the next kind.
        Runner().RunUntil([] { return !AdStage::IsShowingFullScreen(); }, 5);
    }
    // Guards the loop below, which would pass without checking anything if no text had been
    // recorded.
    EXPECT_GT(drawn.size(), 60u);
    for (const std::string& text : drawn)
        EXPECT_EQ(Utf8Fault(text), "") << text;
}

}  // namespace
}  // namespace lobbyfix
