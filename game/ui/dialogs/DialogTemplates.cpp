/*
 * Builds the object trees of the game's dialogs in code: the two leaving questions, the booster
 * question, the out-of-lives and free gold offers and the settings. Each builder starts with Root,
 * lays a panel on it, and places texts and buttons by anchor, offset and size. Builders decide
 * looks and wiring only; what a button does lies in the action component added to it beside
 * DelayClick. Where a dialog changes while open, its controller is handed pointers to the parts it
 * needs, so those parts must exist before the pointers are set. RegisterDialogTemplates is the one
 * way in, since the builders are local to this unit.
 */
#include "game/ui/dialogs/DialogTemplates.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsLoader.h"
#include "game/buttons/DelayClick.h"
#include "game/buttons/OperationLocker.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/language/LanguageType.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/ui/hud/BoosterButton.h"
#include "game/ui/lobby/LanguageChoice.h"
#include "game/ui/lobby/LobbyButtons.h"
#include "game/ui/lobby/LobbyStrips.h"
#include "game/ui/lobby/NoLifeCtrl.h"
#include "game/ui/lobby/RewardGoldBtn.h"
#include "game/ui/lobby/SettingSwitches.h"
#include "game/ui/result/ResultButtons.h"
#include "game/ui/widgets/UiBuild.h"

namespace {

using namespace UiBuild;
using namespace DialogTemplates;

// Dark inks passed to LabelButton, each paired with the button picture of its own colour; the
// green one also outlines the white clock on the green video button.
const Color kGreenInk(0.08f, 0.33f, 0.10f, 1);
const Color kBlueInk(0.06f, 0.20f, 0.40f, 1);
const Color kOrangeInk(0.45f, 0.20f, 0.02f, 1);

// The dialog's root: it fills the mask, and ignores touches while input is locked.
void Root(GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    // DelayClick takes the operation lock for the length of a press, so a locker at the root
    // covers every button below it, and a second button can't be pressed while the first is still
    // waiting.
    root.AddComponent<OperationLocker>();
}

// The round close button at the panel's top right corner.
void CloseButton(GameObject& panel) {
    // Anchored to the corner and moved 20 in on both axes, so the same call fits panels from 820
    // by 660 up to 900 by 1360. CancelButton gives it the Escape key, so a dialog should mark no
    // other button that way.
    CancelButton(DelayedButton<CloseDialog>(panel, NameCloseButton, "Sprites/UI/Close", {1, 1},
                                            {-20, -20}, 120));
}

// A label of the language table on a panel.
Text* PanelText(GameObject& panel, const char* name, Vector2 anchor, Vector2 pos, Vector2 size,
                const std::string& english, LanguageType key, float fontSize, Color color,
                TextAlign align = TextAlign::MiddleCenter) {
    GameObject* o = Element(name, panel, anchor, pos, size);
    Text* text = AddText(*o, english, fontSize, color, align);
    // InvalidDescription means that the caller looks after the text: no table key is attached, and
    // the words given here stay until something else sets them.
    if (key != LanguageType::InvalidDescription) Localised(*o, key);
    return text;
}

// A picture inside a button, left of its label.
void ButtonIcon(GameObject& button, const char* picture, float x, float size) {
    // The offset x is from the button's middle: 0 for a picture that stands alone, as on the video
    // button, and negative to leave room for a label, as the coin at -90 beside its price.
    AddImage(*Element("Icon", button, {0.5f, 0.5f}, {x, 4}, {size, size}), picture);
}

// ---- No life left ----

void BuildRewardLife(GameObject& root) {
    Root(root);
    GameObject* panel = Panel(root, {880, 980});
    Ribbon(*panel, "Out of lives", LanguageType::NoLifeTitleDescription, {0, 50}, 960);
    CloseButton(*panel);

    // An empty heart, and the time until all five are back.
    AddImage(*Element("Heart", *panel, {0.5f, 1}, {0, -270}, {200, 200}), "Sprites/UI/Heart",
             Color(0.85f, 0.78f, 0.72f, 1));
    GameObject* refill = Element("Refill", *panel, {0.5f, 1}, {0, -420}, {700, 70});
    // The timer sits on the row that holds both the caption and the clock; its two pointers are
    // filled in below, once the clock and its text exist.
    auto* timer = refill->AddComponent<NextLifeTimer>();
    PanelText(*refill, "Label", {0.5f, 0.5f}, {-115, 0}, {420, 64}, "Full lives in",
              LanguageType::LifeRefillDescription, 42, Brown, TextAlign::MiddleRight);
    GameObject* clock = Element("Clock", *refill, {0.5f, 0.5f}, {225, 0}, {200, 70});
    AddPlate(*clock, Color(0.55f, 0.36f, 0.16f, 0.3f));
    Text* time = AddText(*Stretched("Time", *clock, 6), "00:00", 44, Brown);
    timer->timeTxt = time;
    timer->clock = clock;

    // Built empty and without a table key, because the sentence depends on the case: NoLifeCtrl is
    // handed the ShowLanguage added to this label and picks the words through it.
    Text* desc = PanelText(*panel, NameDescription, {0.5f, 0.5f}, {0, -90}, {740, 200}, "",
                           LanguageType::InvalidDescription, 44, Brown);
    desc->wrap = true;
    auto* ctrl = root.AddComponent<NoLifeCtrl>();
    ctrl->descTxt = desc->gameObject().AddComponent<ShowLanguage>();

    // All three buttons share this place and size, and each is marked as the default. The dialog
    // therefore works only while a single one of them is active, and NoLifeCtrl gets all three to
    // choose from. Moving or resizing them here keeps them aligned.
    const Vector2 buttonAt{0, 150}, buttonSize{460, 170};
    GameObject* ok = LabelButton(*panel, NameOkButton, "Sprites/UI/ButtonBlue", {0.5f, 0}, buttonAt,
                                 buttonSize, "OK", LanguageType::OkDescription, kBlueInk);
    // DelayClick turns the press into a click sound, a short wait under the input lock and then
    // its OnDelayClick event, so the action runs after the wait and not at the touch itself.
    ok->AddComponent<DelayClick>();
    ok->AddComponent<CloseDialog>();
    DefaultButton(ok);

    // The rewarded video of the placement that starts the level without a life.
    GameObject* video =
        LabelButton(*panel, NameVideoButton, "Sprites/UI/ButtonGreen", {0.5f, 0}, buttonAt,
                    buttonSize, "", LanguageType::InvalidDescription, kGreenInk);
    ButtonIcon(*video, "Sprites/UI/Video", 0, 120);
    video->AddComponent<DelayClick>();
    video->AddComponent<AdsLoader>()->type = PlacementType::VideoPlay;
    DefaultButton(video);

    GameObject* gold =
        LabelButton(*panel, NameGoldButton, "Sprites/UI/ButtonOrange", {0.5f, 0}, buttonAt,
                    buttonSize, "", LanguageType::InvalidDescription, kOrangeInk);
    ButtonIcon(*gold, "Sprites/UI/Coin", -90, 110);
    gold->AddComponent<DelayClick>();
    DefaultButton(gold);
    // Relies on LabelButton naming its text child "Label". The label was built empty; GoldPlayBtn
    // gets its Text to write the price into.
    GameObject* price = &gold->transform().Find("Label")->gameObject();
    price->GetComponent<RectTransform>()->Stretch(24);
    // Moves the stretched label 50 to the right, which leaves the left side of the button to the
    // coin.
    price->transform().SetLocalPosition({50, 0, 0});
    gold->AddComponent<GoldPlayBtn>()->priceTxt = price->GetComponent<Text>();

    ctrl->okBtn = ok;
    ctrl->videoBtn = video;
    ctrl->goldBtn = gold;
}

// ---- Free gold ----

void BuildRewardGold(GameObject& root) {
    Root(root);
    GameObject* panel = Panel(root, {880, 900});
    Ribbon(*panel, "Free gold", LanguageType::FreeGoldTitleDescription, {0, 50}, 960);
    CloseButton(*panel);

    GameObject* coins = Element("Coins", *panel, {0.5f, 1}, {0, -290}, {420, 220});
    AddImage(*Element("Coin1", *coins, {0.5f, 0.5f}, {-110, -10}, {170, 170}), "Sprites/UI/Coin");
    AddImage(*Element("Coin2", *coins, {0.5f, 0.5f}, {110, -10}, {170, 170}), "Sprites/UI/Coin");
    AddImage(*Element("Coin3", *coins, {0.5f, 0.5f}, {0, 20}, {200, 200}), "Sprites/UI/Coin");
    // The amount is a literal here and again in the sentence below, while the gold really granted
    // is kFreeGold in Rewards.cpp, also 100. A change to one needs the others, and the translated
    // sentences too.
    Outline(
        *AddText(*Element("Amount", *panel, {0.5f, 1}, {0, -440}, {400, 100}), "+100", 84, Gold),
        Brown, 5);
    Text* desc = PanelText(*panel, NameDescription, {0.5f, 0.5f}, {0, -100}, {740, 150},
                           "Watch a short video and get 100 gold for free!",
                           LanguageType::RewardGoldDescription, 44, Brown);
    desc->wrap = true;

    // The rewarded video of the free gold; greyed with its clock while the gold cools down.
    GameObject* video =
        LabelButton(*panel, NameVideoButton, "Sprites/UI/ButtonGreen", {0.5f, 0}, {0, 150},
                    {460, 170}, "", LanguageType::InvalidDescription, kGreenInk);
    video->AddComponent<DelayClick>();
    video->AddComponent<AdsLoader>()->type = PlacementType::RewardGold;
    DefaultButton(video);
    auto* clock = video->AddComponent<RewardGoldBtn>();
    // The button has two faces, this video picture and the clock built next. They share the same
    // small area, so RewardGoldBtn gets both objects to show the one that fits.
    GameObject* ready = Element(NameReadyMark, *video, {0.5f, 0.5f}, {0, 4}, {120, 120});
    AddImage(*ready, "Sprites/UI/Video");
    clock->rewardGold = ready;
    // The time left, with its caption above it.
    GameObject* wait = Element(NameDelayTime, *video, {0.5f, 0}, {0, 26}, {300, 66});
    Outline(*AddText(*wait, "00:00", 56, Color::White()), kGreenInk, 4);
    // The caption above the clock: as large as the panel's own lines and outlined like the clock,
    // readable on the greyed button in the smallest window and in every language.
    Outline(*PanelText(*wait, "Label", {0.5f, 1}, {0, 34}, {440, 58}, "Next free gold in",
                       LanguageType::NextGoldDescription, 44, Color::White()),
            kGreenInk, 4);
    // The caption is a child of the clock, so this one pointer is enough to show or hide both
    // together.
    clock->delayTime = wait;
}

// ---- Settings ----

// A row of the settings: an icon, a label and, at the right, an on/off switch of kind `T`.
template <typename T>
void SwitchRow(GameObject& panel, const char* name, float y, const char* iconOn,
               const char* iconOff, const std::string& english, LanguageType key) {
    // The bare name goes to the button and the row gets the suffix "Row", so a search by the name
    // constant finds the part that takes the press.
    GameObject* row =
        Element((std::string(name) + "Row").c_str(), panel, {0.5f, 1}, {0, y}, {760, 130});
    PanelText(*row, "Label", {0, 0.5f}, {250, 0}, {480, 100}, english, key, 52, Brown,
              TextAlign::MiddleLeft);
    GameObject* button = Element(name, *row, {1, 0.5f}, {-110, 0}, {220, 110});
    Image* background = AddPlate(*button, OnOffSwitch::OffTint);
    // This button is put together by hand from a plate, so the plate itself has to be made to
    // receive touches.
    background->raycastTarget = true;
    // DelayClick looks for a Button on its own object when it is enabled and gives up with a
    // warning if there is none, so the Button goes on first.
    button->AddComponent<Button>();
    button->AddComponent<DelayClick>();
    // T has to be a component with the background, iconOn and iconOff pointers. Both icons lie on
    // the same spot, and the switch gets both so that it can show the one for its state.
    auto* toggle = button->AddComponent<T>();
    toggle->background = background;
    GameObject* on = Element("On", *button, {0.5f, 0.5f}, {0, 0}, {92, 92});
    AddImage(*on, iconOn);
    GameObject* off = Element("Off", *button, {0.5f, 0.5f}, {0, 0}, {92, 92});
    AddImage(*off, iconOff);
    toggle->iconOn = on;
    toggle->iconOff = off;
}

void LanguageButtons(GameObject& panel, float top) {
    const auto languages = LanguageData::KnownLanguages();
    for (size_t i = 0; i < languages.size(); ++i) {
        const int column = static_cast<int>(i % 2), line = static_cast<int>(i / 2);
        // The last one stands alone in the middle when the count is odd.
        const bool alone = i + 1 == languages.size() && languages.size() % 2 == 1;
        const float x = alone ? 0 : (column == 0 ? -195 : 195);
        const std::string name = std::string(LanguageButtonPrefix) + languages[i].code;
        GameObject* button =
            Element(name.c_str(), panel, {0.5f, 1}, {x, top - line * 120.f}, {370, 100});
        Image* background = AddPlate(*button, LanguageChoice::OtherTint);
        background->raycastTarget = true;
        button->AddComponent<Button>();
        button->AddComponent<DelayClick>();
        auto* choice = button->AddComponent<LanguageChoice>();
        choice->code = languages[i].code;
        choice->background = background;
        // Each language's own name, in its own script.
        Text* label =
            AddText(*Stretched("Label", *button, 14), languages[i].nativeName, 46, Color::White());
        // No table key is attached to this label, so the name stays the same whichever language is
        // chosen, and players can find their own even when they can't read the rest.
        Outline(*label, Ink, 3);
    }
}

void BuildSettings(GameObject& root) {
    Root(root);
    GameObject* panel = Panel(root, {900, 1360});
    Ribbon(*panel, "Settings", LanguageType::SettingsTitleDescription, {0, 50}, 960);
    CloseButton(*panel);

    SwitchRow<MusicOnOff>(*panel, NameMusicSwitch, -220, "Sprites/UI/MusicOn",
                          "Sprites/UI/MusicOff", "Music", LanguageType::MusicDescription);
    SwitchRow<SoundOnOff>(*panel, NameSoundSwitch, -360, "Sprites/UI/SoundOn",
                          "Sprites/UI/SoundOff", "Sound", LanguageType::SoundDescription);
    // This switch is on when flashing is reduced, so the soft glow is the "on" picture and the
    // bright one is "off".
    SwitchRow<FlashOnOff>(*panel, NameFlashSwitch, -500, "Sprites/UI/FlashGlow",
                          "Sprites/UI/FlashBright", "Reduce flashing",
                          LanguageType::ReduceFlashingDescription);

    PanelText(*panel, "LanguageTitle", {0.5f, 1}, {0, -630}, {700, 80}, "Language",
              LanguageType::LanguageDescription, 50, Brown);
    // The list grows downwards while the share and rate buttons are fixed 130 above the bottom,
    // which is 1230 below the top of this 1360 high panel. Four lines end at -1090; a fifth,
    // needed from nine languages on, would land at -1210, on those buttons.
    LanguageButtons(*panel, -730);

    GameObject* share =
        LabelButton(*panel, NameShareButton, "Sprites/UI/ButtonBlue", {0.5f, 0}, {-195, 130},
                    {360, 140}, "Share", LanguageType::ShareDescription, kBlueInk);
    share->AddComponent<DelayClick>();
    share->AddComponent<ShareGame>();
    GameObject* rate =
        LabelButton(*panel, NameRateButton, "Sprites/UI/ButtonOrange", {0.5f, 0}, {195, 130},
                    {360, 140}, "Rate us", LanguageType::RateDescription, kOrangeInk);
    rate->AddComponent<DelayClick>();
    rate->AddComponent<GiveStar>();
}

// ---- The questions before quitting and leaving ----

// A question with two answers: the one that goes on (the default, Enter) on the right, the one
// that stays (Escape) on the left.
template <typename GoOn>
void BuildQuestion(GameObject& root, const std::string& english, LanguageType question,
                   const std::string& goOnLabel, LanguageType goOn, const std::string& stayLabel,
                   LanguageType stay) {
    // There is no round close button here: the stay answer carries CloseDialog and the Escape key
    // instead. GoOn is the only thing that differs in behaviour between the questions; the rest of
    // the arguments are words and their table keys.
    Root(root);
    GameObject* panel = Panel(root, {880, 620});
    Text* text = PanelText(*panel, NameDescription, {0.5f, 1}, {0, -190}, {760, 230}, english,
                           question, 48, Brown);
    text->wrap = true;
    GameObject* back = LabelButton(*panel, NameStayButton, "Sprites/UI/ButtonBlue", {0.5f, 0},
                                   {-200, 130}, {360, 150}, stayLabel, stay, kBlueInk);
    back->AddComponent<DelayClick>();
    back->AddComponent<CloseDialog>();
    CancelButton(back);
    GameObject* on = LabelButton(*panel, NameGoOnButton, "Sprites/UI/ButtonOrange", {0.5f, 0},
                                 {200, 130}, {360, 150}, goOnLabel, goOn, kOrangeInk);
    on->AddComponent<DelayClick>();
    on->AddComponent<GoOn>();
    DefaultButton(on);
}

void BuildQuitGame(GameObject& root) {
    BuildQuestion<QuitGame>(root, "Quit the game? Your progress is saved.",
                            LanguageType::QuitGameDescription, "Quit",
                            LanguageType::QuitDescription, "Stay", LanguageType::StayDescription);
}

void BuildLeaveLevel(GameObject& root) {
    // StartWithLife spends the life before it opens the game scene, which is what this text tells
    // the player. The words would have to change if leaving ever gave a life back.
    BuildQuestion<LeaveLevel>(root, "Leave this level? The life it took is not given back.",
                              LanguageType::LeaveLevelDescription, "Leave",
                              LanguageType::LeaveDescription, "Keep playing",
                              LanguageType::KeepPlayingDescription);
}

// ---- The question before a dear booster ----

void BuildBoosterConfirm(GameObject& root) {
    Root(root);
    auto* confirm = root.AddComponent<BoosterConfirm>();
    GameObject* panel = Panel(root, {820, 660});
    GameObject* ribbon =
        Ribbon(*panel, "Booster", LanguageType::FiveMoreBallsDescription, {0, 40}, 900);
    // Relies on Ribbon naming its text child "Title". The title, icon and question are handed to
    // BoosterConfirm, so the FiveMoreBalls key and picture used here are what they start with.
    confirm->title = &ribbon->transform().Find("Title")->gameObject();
    GameObject* icon = Element("Icon", *panel, {0.5f, 0.5f}, {0, 80}, {180, 180});
    confirm->icon = AddImage(*icon, BoosterPicture(BoosterType::FiveMoreBalls));
    // The booster's name goes in at {0} and its price at {1}; a translation may change their order
    // but needs both.
    Text* question =
        PanelText(*panel, NameDescription, {0.5f, 0.5f}, {0, -70}, {700, 110}, "{0} for {1} gold?",
                  LanguageType::BoosterConfirmDescription, 46, Brown);
    question->wrap = true;
    confirm->question = &question->gameObject();
    GameObject* buy =
        LabelButton(*panel, NameBuyButton, "Sprites/UI/ButtonGreen", {0.5f, 0}, {0, 120},
                    {360, 140}, "Buy", LanguageType::BoosterBuyDescription, kGreenInk);
    buy->AddComponent<DelayClick>();
    buy->AddComponent<BoosterBuy>();
    DefaultButton(buy);
    CloseButton(*panel);
}

}  // namespace

// Ties each template path to its object name and builder. The paths are plain strings that the
// compiler can't check, so a renamed one has to be changed wherever it is asked for, and this must
// run before the first dialog is opened.
void RegisterDialogTemplates() {
    ObjectTemplate::Register("Dialog/QuitGame", "QuitGame", BuildQuitGame);
    ObjectTemplate::Register("Dialog/LeaveLevel", "LeaveLevel", BuildLeaveLevel);
    ObjectTemplate::Register("Dialog/BoosterConfirm", "BoosterConfirm", BuildBoosterConfirm);
    ObjectTemplate::Register("Dialog/RewardLife", "RewardLife", BuildRewardLife);
    ObjectTemplate::Register("Dialog/RewardGold", "RewardGold", BuildRewardGold);
    ObjectTemplate::Register("Dialog/Settings", "Settings", BuildSettings);
}
