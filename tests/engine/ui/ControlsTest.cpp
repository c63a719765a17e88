// Toggles with groups, the slider, the scroll area and the recycling list, driven by the
// pointer through the frame loop.
#include <gtest/gtest.h>

#include "engine/core/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using ControlsTest = UiTest;

TEST_F(ControlsTest, TogglesInAGroupAreExclusiveAndReportEveryChange) {
    GameObject* canvas = MakeCanvas();
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<std::string> events;
    std::vector<Connection> connections;
    Toggle* tabs[3];
    for (int i = 0; i < 3; ++i) {
        GameObject* o =
            MakeBox("Tab" + std::to_string(i), canvas, {-300.f + 300 * i, 0}, {200, 80});
        o->AddComponent<Image>();
        auto* lit = MakeBox("Lit", o, {0, 0}, {200, 80})->AddComponent<Image>();
        tabs[i] = o->AddComponent<Toggle>();
        tabs[i]->graphic = lit;
        tabs[i]->SetGroup(group);
        connections.push_back(tabs[i]->onValueChanged.Connect([&events, i](bool on) {
            events.push_back(std::to_string(i) + (on ? " on" : " off"));
        }));
    }
    tabs[0]->SetIsOn(true);
    EXPECT_EQ(events, (std::vector<std::string>{"0 on"}));
    tabs[0]->SetIsOn(true);  // no change, no event
    EXPECT_EQ(events.size(), 1u);

    Tap({540 + 300, 960});  // the third tab
    EXPECT_EQ(events, (std::vector<std::string>{"0 on", "0 off", "2 on"}));
    EXPECT_FALSE(tabs[0]->graphic->Enabled());
    EXPECT_TRUE(tabs[2]->graphic->Enabled());

    Tap({540 + 300, 960});  // the tab that is on cannot be clicked off
    EXPECT_TRUE(tabs[2]->isOn());
    group->allowSwitchOff = true;
    Tap({540 + 300, 960});
    EXPECT_FALSE(group->AnyTogglesOn());

    tabs[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(events.back(), "2 off");
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{tabs[1]}));
}

TEST_F(ControlsTest, SliderClampsItsValueFillsItsBarAndFollowsTheFinger) {
    GameObject* canvas = MakeCanvas();
    GameObject* o = MakeBox("ScoreBar", canvas, {0, 0}, {400, 40});
    o->AddComponent<Image>();
    auto* fill = MakeRect("Fill", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    float heard = -1;
    Connection c = slider->onValueChanged.Connect([&heard](float v) { heard = v; });

    slider->SetMaxValue(3000);
    slider->SetValue(750);
    EXPECT_EQ(heard, 750);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.25f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->ScreenRect().width, 100, 0.01f);
    slider->SetValue(4200);  // past the top: the bar stays full
    EXPECT_EQ(slider->value(), 3000);
    slider->SetMaxValue(0);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->normalizedValue(), 0);

    slider->SetMaxValue(10);
    slider->wholeNumbers = true;
    Press({340 + 100, 960});  // a quarter along
    Runner().RunFrames(1);
    EXPECT_EQ(slider->value(), 3);  // 2.5 rounds up
    MoveTo({340 + 3, 960});
    Runner().RunFrames(1);
    EXPECT_EQ(slider->value(), 0);  // dragged from the first pixel, no threshold
    Release();
    Runner().RunFrames(1);

    // A bar that only shows a value: not usable, and without the greyed-out look.
    slider->transition = Selectable::Transition::None;
    slider->SetInteractable(false);
    Tap({740 - 1, 960});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(o->GetComponent<Image>()->StateTint(), Color::White());
}

// A vertical list area: a 1000 x 600 viewport with a mask, content anchored at its top.
class ScrollTest : public UiTest {
protected:
    ScrollTest() {
        canvas = MakeCanvas();
        GameObject* v = MakeBox("Scroll", canvas, {0, 0}, {1000, 600});
        v->AddComponent<Image>();
        v->AddComponent<RectMask>();
        scroll = v->AddComponent<ScrollRect>();
        GameObject* c = MakeRect("Content", v, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000});
        content = c->GetComponent<RectTransform>();
        scroll->content = content;
    }
    float Y() const { return content->anchoredPosition().y; }
    void Drag(Vector2 from, Vector2 to, int frames) {
        Press(from);
        Runner().RunFrames(1);
        for (int i = 1; i <= frames; ++i) {
            MoveTo(Vector2::Lerp(from, to, static_cast<float>(i) / frames));
            Runner().RunFrames(1);
        }
        Release();
        Runner().RunFrames(1);
    }
    GameObject* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesTheContentThenItGlidesAndSlowsDown) {
    Drag({540, 1100}, {540, 800}, 5);  // a flick upwards over 5 frames
    const float afterDrag = Y();
    EXPECT_NEAR(afterDrag, 300, 80);  // moved with the finger
    EXPECT_GT(scroll->velocity().y, 1000);
    Runner().RunFrames(1);
    const float step1 = Y() - afterDrag;
    Runner().RunFrames(30);
    const float before = Y();
    Runner().RunFrames(1);
    const float laterStep = Y() - before;
    EXPECT_GT(step1, 0);
    EXPECT_GT(laterStep, 0);
    EXPECT_LT(laterStep, step1 * 0.5f);  // slowing down
    Runner().RunSeconds(5);
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_LE(Y(), 2400 + 0.5f);  // never past the bottom end once settled
}

TEST_F(ScrollTest, ADragThatStartsOnAButtonInTheListScrollsInsteadOfClicking) {
    // Anchored at the content's top: 300 units down from it.
    GameObject* b = MakeRect("Level", &content->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f},
                             {0, -300}, {200, 200});
    b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    Connection c = button->onClick.Connect([&clicks] { ++clicks; });
    const Vector2 onButton{540, 660 + 300};  // the view's top is at 660

    Drag(onButton, onButton + Vector2{0, -200}, 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(Y(), 150);
    EXPECT_FALSE(button->IsPressed());

    // Back at the top and at rest, a plain tap on the button clicks.
    Runner().RunSeconds(3);
    scroll->SetVerticalNormalizedPosition(1);
    Runner().RunFrames(1);
    Tap(onButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, PulledPastAnEndItSpringsBackAndTheWheelScrolls) {
    Drag({540, 800}, {540, 1100}, 5);  // down at the top: over-stretched
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -300);  // gives less than the finger moved
    Runner().RunSeconds(1);
    EXPECT_NEAR(Y(), 0, 0.5f);

    Wheel({540, 960}, -2);  // two notches towards the player: further down the list
    Runner().RunFrames(1);
    EXPECT_NEAR(Y(), 120, 0.5f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 2400, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({540, 800}, {540, 200}, 3);
    EXPECT_NEAR(Y(), 2400, 0.5f);
}

struct Row {
    int row = 0;
};

class RowCell : public RecyclingListCell<Row> {
public:
    static inline int made = 0;
    static inline std::vector<int> shown;
    void Awake() override { ++made; }
    void UpdateContent(const Row& item) override {
        shown.push_back(item.row);
        GetComponent<Text>()->text = std::to_string(item.row);
    }
};

class RowList : public RecyclingList<Row> {};

TEST_F(ScrollTest, RecyclingListMakesCellsForTheRowsInViewAndReusesThem) {
    RowCell::made = 0;
    RowCell::shown.clear();
    ObjectTemplate::Register("Test/Row", "Row", [](GameObject& root) {
        root.AddComponent<RectTransform>();
        root.AddComponent<Text>();
        root.AddComponent<RowCell>();
    });
    auto* list = scroll->gameObject().AddComponent<RowList>();
    list->defaultCellSize = 200;
    ASSERT_TRUE(list->SetCellTemplate("Test/Row"));
    std::vector<Row> rows;
    for (int r = 1; r <= 22; ++r)
        rows.push_back({r});
    list->SetData(rows);

    EXPECT_NEAR(content->rect().height, 22 * 200, 0.01f);
    EXPECT_EQ(RowCell::made, 3);  // 600 units of view, 200 a row
    EXPECT_EQ(RowCell::shown, (std::vector<int>{1, 2, 3}));
    auto cells = list->VisibleCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_NEAR(cells[1].second->GetComponent<RectTransform>()->ScreenRect().y, 660 + 200, 0.01f);

    // Scrolled by half a row: four rows show; by five rows, the cells are reused.
    content->SetAnchoredPosition({0, 100});
    Runner().RunFrames(1);
    EXPECT_EQ(list->VisibleCells().size(), 4u);
    RowCell::shown.clear();
    content->SetAnchoredPosition({0, 1000});
    Runner().RunFrames(1);
    EXPECT_EQ(RowCell::made, 4);
    auto now = list->VisibleCells();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now.front().first, 5);  // rows 6, 7, 8 (0-based 5..7)
    EXPECT_EQ(RowCell::shown, (std::vector<int>{6, 7, 8}));

    // Drawn rows are cut at the viewport; the fourth cell is put away.
    DrawFrame();
    int labels = 0;
    for (auto& c : graphics_.Of(RecordingGraphics::Call::Kind::Text))
        labels += !c.what.empty();
    EXPECT_EQ(labels, 3);

    // New data reloads what is in view.
    RowCell::shown.clear();
    for (Row& r : rows)
        r.row += 100;
    list->SetData(rows);
    EXPECT_EQ(RowCell::shown, (std::vector<int>{106, 107, 108}));
    list->ScrollToIndex(21);
    EXPECT_NEAR(Y(), 21 * 200, 0.01f);
    EXPECT_EQ(list->VisibleCells().front().first, 21);
}

}  // namespace
