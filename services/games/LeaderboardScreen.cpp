/*
 * Builds a full-screen leaderboard sheet from engine UI objects and tracks the one that is up in a
 * file-local reference. Show makes the canvas, hands the boards to the component and builds the
 * fixed parts once: sheet, bar, close button, tabs and scrolling view. ShowBoard fills the scroll
 * content for one board and runs again on a tab click, replacing the rows and moving the
 * underline. The static queries go through IsShown, which counts a screen already marked for
 * destruction as gone.
 */
#include "services/games/LeaderboardScreen.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/overlay/OverlayKit.h"

using namespace OverlayKit;

namespace {
Ref<LeaderboardScreen> current;

constexpr float kRowHeight = 96;
const Color kSheet(0.11f, 0.12f, 0.15f, 1);
const Color kBar(0.16f, 0.18f, 0.23f, 1);
const Color kRow(0.19f, 0.21f, 0.26f, 1);
const Color kOwn(0.12f, 0.36f, 0.58f, 1);
const Color kAccent(0.35f, 0.78f, 1, 1);
const Color kText(0.93f, 0.95f, 0.98f, 1);
const Color kDimText(0.62f, 0.66f, 0.74f, 1);
}  // namespace

void LeaderboardScreen::Show(std::vector<Board> boards) {
    // The close button calls the static Close, which reaches just the screen in current, so an
    // older screen left up here could no longer be closed.
    Close();
    GameObject* host = TopCanvas("LeaderboardScreen", SortingOrder);
    auto* screen = host->AddComponent<LeaderboardScreen>();
    // The boards must be in place before Build, which takes the tab count and captions from them.
    screen->boards_ = std::move(boards);
    screen->Build();
    current = screen;
}

bool LeaderboardScreen::IsShown() {
    // A destroy request already counts as closed, so a second Close or a query before the object
    // is gone does not touch it.
    return current && !current->gameObject().IsDestroyRequested();
}

void LeaderboardScreen::Close() {
    if (!IsShown()) return;
    GameObject::Destroy(&current->gameObject());
    current = nullptr;
}

GameObject* LeaderboardScreen::Object() {
    return IsShown() ? &current->gameObject() : nullptr;
}

GameObject* LeaderboardScreen::Rows() {
    return IsShown() ? current->rows_.Get() : nullptr;
}

void LeaderboardScreen::Build() {
    GameObject& root = gameObject();
    GameObject* sheet = GameObject::Create("Sheet", &root);
    sheet->AddComponent<RectTransform>()->Stretch();
    Panel(*sheet, kSheet, true);

    GameObject* bar = GameObject::Create("Bar", sheet);
    Place(*bar, {0, 1}, {1, 1}, {0, 170}, {0, -85});
    Panel(*bar, kBar);
    GameObject* title = GameObject::Create("Title", bar);
    Place(*title, {0, 0.5f}, {0, 0.5f}, {700, 100}, {410, 0});
    Label(*title, "Leaderboards", 60, kText, TextAlign::MiddleLeft)->bold = true;
    GameObject* close = GameObject::Create("Close", bar);
    Place(*close, {1, 0.5f}, {1, 0.5f}, {130, 130}, {-90, 0});
    Panel(*close, Color(1, 1, 1, 0.08f), true);
    clicks_.push_back(close->AddComponent<Button>()->onClick.Connect([] { Close(); }));
    GameObject* cross = GameObject::Create("Cross", close);
    cross->AddComponent<RectTransform>()->Stretch();
    Label(*cross, "\xC3\x97", 90, kText);

    // A tab per board, under the bar.
    const float tabWidth = 1080.0f / static_cast<float>(std::max<size_t>(1, boards_.size()));
    // The width of 1080 is shared evenly: three boards give tabs 360 wide, centred at 180, 540 and
    // 900. With no boards the divisor is held at 1 and no tab is made.
    for (size_t i = 0; i < boards_.size(); ++i) {
        GameObject* tab = GameObject::Create("Tab", sheet);
        Place(*tab, {0, 1}, {0, 1}, {tabWidth, 110},
              {tabWidth * (static_cast<float>(i) + 0.5f), -225});
        Panel(*tab, kBar, true);
        // The index is captured by value, so each tab keeps its own board number.
        clicks_.push_back(
            tab->AddComponent<Button>()->onClick.Connect([this, i] { ShowBoard(i); }));
        GameObject* name = GameObject::Create("Name", tab);
        name->AddComponent<RectTransform>()->Stretch(10);
        Label(*name, boards_[i].title, 40, kText);
        GameObject* underline = GameObject::Create("Underline", tab);
        Place(*underline, {0, 0}, {1, 0}, {0, 8}, {0, 4});
        Panel(*underline, kAccent);
        // What is kept is the underline, not the tab, at the same index as its board; ShowBoard
        // switches these on and off.
        tabs_.emplace_back(underline);
    }

    GameObject* view = GameObject::Create("View", sheet);
    auto* viewRect = view->AddComponent<RectTransform>();
    viewRect->Stretch();
    viewRect->SetAnchors({0, 0}, {1, 1});
    // The view is 300 shorter than the sheet and moved down by half of that, so its bottom edge
    // stays put and its top leaves room for the bar (170) and the tabs, which end at 280.
    viewRect->sizeDelta = {0, -300};
    viewRect->SetAnchoredPosition({0, -150});
    Panel(*view, kSheet, true);
    rows_ = &ScrollRect::AddVertical(*view)->content->gameObject();
    ShowBoard(0);
}

void LeaderboardScreen::ShowBoard(size_t index) {
    if (!rows_ || index >= boards_.size()) return;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i]) tabs_[i]->SetActive(i == index);
    }
    // The children are held in a local list, so destroying them cannot disturb the loop and the
    // rows made below are not among them.
    std::vector<Transform*> old = rows_->transform().Children();
    for (Transform* t : old)
        GameObject::Destroy(&t->gameObject());

    const Board& board = boards_[index];
    auto* contentRect = rows_->GetComponent<RectTransform>();
    // The content height sets how far the view scrolls: ten rows give 960 + 20 = 980.
    contentRect->sizeDelta = {0, kRowHeight * static_cast<float>(board.rows.size()) + 20};
    // Back to the top, or a board opened after scrolling would start part-way down.
    contentRect->SetAnchoredPosition({0, 0});
    if (board.rows.empty()) {
        GameObject* none = GameObject::Create("Empty", rows_.Get());
        Place(*none, {0, 1}, {1, 1}, {0, 200}, {0, -120});
        Label(*none, "No scores yet", 44, kDimText);
        contentRect->sizeDelta = {0, 240};
    }
    for (size_t i = 0; i < board.rows.size(); ++i) {
        const Row& row = board.rows[i];
        GameObject* line = GameObject::Create(row.own ? "OwnRow" : "Row", rows_.Get());
        // Each row has a slot of 96 and fills 86 of it. Row 0 is centred at -58 and spans 15 to
        // 101 below the top, row 1 is centred at -154 and starts at 111, which leaves a gap of 10.
        Place(*line, {0, 1}, {1, 1}, {-40, kRowHeight - 10},
              {0, -10 - kRowHeight * (static_cast<float>(i) + 0.5f)});
        Panel(*line, row.own ? kOwn : kRow);
        GameObject* rank = GameObject::Create("Rank", line);
        Place(*rank, {0, 0.5f}, {0, 0.5f}, {140, 70}, {100, 0});
        Label(*rank, std::to_string(row.rank), 44, row.own ? kText : kAccent);
        GameObject* name = GameObject::Create("Name", line);
        Place(*name, {0, 0.5f}, {0, 0.5f}, {560, 70}, {470, 0});
        Label(*name, row.own ? row.name + "  (you)" : row.name, 42, kText, TextAlign::MiddleLeft);
        GameObject* value = GameObject::Create("Value", line);
        Place(*value, {1, 0.5f}, {1, 0.5f}, {260, 70}, {-160, 0});
        Label(*value, std::to_string(row.value), 44, kText, TextAlign::MiddleRight)->bold = true;
    }
}
