/*
 * Registers builders for the ranking dialog and for one row of its list, and assembles both in
 * code. The dialog is built from top to bottom: title and buttons, tabs, player list, reward
 * strip, reward button. Its controller is added first and its references are filled in as the
 * parts appear, while the reward button gets its own. The list builds no rows here; it names the
 * row template by path, so the dialog needs both registrations to show players.
 */
#include "game/ranking/screens/RankingTemplates.h"

#include <array>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/ads/AdsLoader.h"
#include "game/ranking/screens/Leaderboard.h"
#include "game/ranking/screens/RankingCtrl.h"
#include "game/ranking/screens/RankingReward.h"
#include "game/ui/lobby/LobbyButtons.h"
#include "game/ui/lobby/LobbyStrips.h"
#include "game/ui/widgets/UiBuild.h"

using namespace UiBuild;

namespace {

// Used for both the row's own height and the list's defaultCellSize; the two must agree, or the
// recycled rows would overlap or leave gaps.
constexpr float kRowHeight = 104;
const Color kRowPaper(1, 0.93f, 0.78f, 1);
const Color kTabOff(0.55f, 0.40f, 0.26f, 1);
const Color kTabOn(1, 0.80f, 0.30f, 1);

// One player's line: place, presence, name and score.
void BuildRow(GameObject& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->sizeDelta = {0, kRowHeight};
    auto* item = root.AddComponent<RankingItem>();
    GameObject* card = Stretched("Card", root, 6);
    item->background = AddPlate(*card, kRowPaper);

    GameObject* rank = Element("Rank", root, {0, 0.5f}, {30, 0}, {130, 80}, {0, 0.5f});
    // The texts start empty because the row is reused: UpdateContent writes them for the player it
    // is given.
    item->rank = AddText(*rank, "", 48, Brown, TextAlign::MiddleLeft);
    GameObject* dot = Element("State", root, {0, 0.5f}, {175, 0}, {26, 26});
    item->state = AddImage(*dot, nullptr, Color::White());
    GameObject* nick = Element("Nick", root, {0, 0.5f}, {210, 0}, {400, 80}, {0, 0.5f});
    item->nick = AddText(*nick, "", 44, Brown, TextAlign::MiddleLeft, false);
    GameObject* score = Element("Score", root, {1, 0.5f}, {-34, 0}, {220, 80}, {1, 0.5f});
    item->score = AddText(*score, "", 48, RibbonInk, TextAlign::MiddleRight);
}

// A board's tab: a toggle showing the board's picture, lit while it is on.
RankingTab* BuildTab(GameObject& tabs, ToggleGroup& group, int index, RankingType board,
                     const char* picture) {
    // Tabs stand 270 apart around the centre: index 0, 1 and 2 give -270, 0 and 270, which leaves
    // 20 between tabs 250 wide.
    GameObject* tab = Element(RankingTypeName(board), tabs, {0.5f, 0.5f},
                              {(static_cast<float>(index) - 1) * 270, 0}, {250, 130});
    Image* plate = AddPlate(*tab, kTabOff);
    plate->raycastTarget = true;
    GameObject* lit = Stretched("On", *tab);
    Image* glow = AddPlate(*lit, kTabOn);
    GameObject* icon = Element("Icon", *tab, {0.5f, 0.5f}, {0, 4}, {96, 96});
    AddImage(*icon, picture);
    auto* toggle = tab->AddComponent<Toggle>();
    // The toggle gets no tint of its own: the lit plate, set as its graphic below, is what shows
    // that it is on.
    toggle->transition = Selectable::Transition::None;
    toggle->graphic = glow;
    // The shared group lets one tab's turning on put the others off.
    toggle->SetGroup(&group);
    auto* rankTab = tab->AddComponent<RankingTab>();
    // Only the board is set here; callback stays empty until the tab is given one.
    rankTab->current = board;
    return rankTab;
}

void BuildRankingDialog(GameObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    auto* ctrl = root.AddComponent<RankingCtrl>();
    GameObject* panel = Panel(root, {980, 1560});
    Ribbon(*panel, "Leaderboards", LanguageType::RankingTitleDescription, {0, 30}, 1020);
    CancelButton(DelayedButton<CloseDialog>(*panel, "CloseBtn", "Sprites/UI/Close", {1, 1},
                                            {-20, -20}, 120));
    // Every player of every board, on the games service's own screen.
    DelayedButton<Leaderboard>(*panel, RankingTemplates::NameLeaderboardButton, "Sprites/UI/Trophy",
                               {0, 1}, {20, -20}, 120);

    GameObject* tabs =
        Element(RankingTemplates::NameTabs, *panel, {0.5f, 1}, {0, -190}, {820, 130});
    auto* group = tabs->AddComponent<ToggleGroup>();
    const std::array<std::pair<RankingType, const char*>, 3> boards{{
        {RankingType::LevelRank, "Sprites/UI/StarFull"},
        {RankingType::RescueRank, "Sprites/UI/GoalIcon"},
        {RankingType::WealthRank, "Sprites/UI/Coin"},
    }};
    // The order of boards becomes the order of rankTabs. A fourth board needs the array size, this
    // bound and the centring in BuildTab changed together.
    for (int i = 0; i < 3; ++i)
        ctrl->rankTabs.emplace_back(BuildTab(*tabs, *group, i, boards[i].first, boards[i].second));

    // The list of players, cut at the frame of its paper.
    GameObject* view =
        Element(RankingTemplates::NameList, *panel, {0.5f, 1}, {0, -270}, {860, 880}, {0.5f, 1});
    // Hung by its top edge 270 below the panel's top, the list ends at 1150, leaving 410 of the
    // panel's 1560 for the reward below.
    AddImage(*view, nullptr, Color(0.55f, 0.38f, 0.22f, 0.18f), true);
    ScrollRect::AddVertical(*view);
    auto* list = view->AddComponent<RankingScrollView>();
    list->SetCellTemplate(RankingTemplates::RowPath);
    list->defaultCellSize = kRowHeight;
    list->paddingTop = 6;
    list->paddingBottom = 6;
    ctrl->rankingScrollView = list;

    // Today's reward, by the player's average place.
    GameObject* reward = Element("Reward", *panel, {0.5f, 0}, {0, 330}, {860, 150});
    AddPlate(*reward, Color(0.55f, 0.38f, 0.22f, 0.22f));
    GameObject* title = Element("Title", *reward, {0, 0.5f}, {30, 0}, {380, 120}, {0, 0.5f});
    ctrl->rewardTxt = AddText(*title, "Today's reward", 40, Brown, TextAlign::MiddleLeft);
    GameObject* heart = Element("Heart", *reward, {0.5f, 0.5f}, {80, 0}, {84, 84});
    AddImage(*heart, "Sprites/UI/Heart", LifeStrip::HeldTint);
    GameObject* life = Element("Life", *reward, {0.5f, 0.5f}, {150, 0}, {110, 80}, {0, 0.5f});
    ctrl->rewardLifeTxt = AddText(*life, "0", 52, RibbonInk, TextAlign::MiddleLeft);
    GameObject* coin = Element("Coin", *reward, {0.5f, 0.5f}, {270, 0}, {84, 84});
    AddImage(*coin, "Sprites/UI/Coin");
    GameObject* gold = Element("Gold", *reward, {0.5f, 0.5f}, {340, 0}, {110, 80}, {0, 0.5f});
    ctrl->rewardGoldTxt = AddText(*gold, "0", 52, RibbonInk, TextAlign::MiddleLeft);

    // The reward button: a video today, then the time until the next day's.
    GameObject* button = LabelButton(
        *panel, RankingTemplates::NameRewardButton, "Sprites/UI/ButtonGreen", {0.5f, 0}, {0, 150},
        {480, 150}, "", LanguageType::InvalidDescription, Color(0.08f, 0.33f, 0.10f, 1));
    // The button's own label is left empty, since its face is either the video picture or the
    // countdown.
    button->AddComponent<DelayClick>();
    // This must stay the placement that RankingReward::RewardedFinishCallback compares with, or a
    // finished video would show only at the next one-second tick.
    button->AddComponent<AdsLoader>()->type = PlacementType::RankReward;
    auto* rewardButton = button->AddComponent<RankingReward>();
    GameObject* video =
        Element(RankingTemplates::NameRewardGold, *button, {0.5f, 0.5f}, {0, 6}, {120, 120});
    AddImage(*video, "Sprites/UI/Video");
    rewardButton->rewardGold = video;
    GameObject* countdown = Stretched(RankingTemplates::NameCountdown, *button, 24);
    Outline(*AddText(*countdown, "", 64, Color::White()), Color(0.08f, 0.33f, 0.10f, 1), 4);
    // ShowLastTime turns on either this or the video picture, not both, so the two can share the
    // middle of the button.
    rewardButton->delayTime = countdown;
}

}  // namespace

void RegisterRankingTemplates() {
    ObjectTemplate::Register(RankingTemplates::RowPath, "RankingRow", BuildRow);
    ObjectTemplate::Register(RankingTemplates::DialogPath, "Ranking", BuildRankingDialog);
}
