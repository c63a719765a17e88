// Playing the interface with keys: the choice moves to the nearest control that a tap could
// reach, Enter presses the chosen or the default control, Escape the cancel control, and what a
// dialog's mask or a locker hides cannot be chosen.
#include "engine/ui/UiNavigation.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/HitTestFilter.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

class Locker : public Component, public HitTestFilter {
public:
    bool locked = false;
    bool IsRaycastLocationValid(Vector2, const Camera*) override { return !locked; }
};

class UiNavigationTest : public UiTest {
protected:
    UiNavigationTest() {
        root = MakeCanvas();
        // A row of three above a wide one:   [Left] [Middle] [Right]
        //                                        [   Bottom   ]
        left = MakeButton("Left", root, {-300, 200});
        middle = MakeButton("Middle", root, {0, 200});
        right = MakeButton("Right", root, {300, 200});
        bottom = MakeButton("Bottom", root, {40, -100}, {700, 120});
        navigation = UiNavigation::current();
        Runner().RunFrames(1);
    }
    Button* MakeButton(const char* name, GameObject* parent, Vector2 at,
                       Vector2 size = {200, 120}) {
        GameObject* o = MakeBox(name, parent, at, size);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        subs.push_back(b->onClick.Connect([this, name] { clicked.push_back(name); }));
        return b;
    }
    std::string Chosen() const {
        Selectable* s = navigation->Chosen();
        return s ? s->gameObject().Name() : "(none)";
    }

    GameObject* root = nullptr;
    Button *left = nullptr, *middle = nullptr, *right = nullptr, *bottom = nullptr;
    UiNavigation* navigation = nullptr;
    std::vector<std::string> clicked;
    std::vector<Connection> subs;
};

TEST_F(UiNavigationTest, TheChoiceMovesToTheNearestControlThatWay) {
    ASSERT_NE(navigation, nullptr);
    middle->isDefault = true;
    navigation->Move({1, 0});
    EXPECT_EQ(Chosen(), "Middle") << "the first move starts at the default control";
    struct Step {
        Vector2 direction;
        const char* lands;
    };
    for (const Step& step :
         {Step{{1, 0}, "Right"}, Step{{1, 0}, "Right"}, Step{{0, 1}, "Bottom"},
          Step{{0, -1}, "Middle"}, Step{{-1, 0}, "Left"}, Step{{0, -1}, "Left"}}) {
        navigation->Move(step.direction);
        EXPECT_EQ(Chosen(), step.lands) << step.direction.x << "," << step.direction.y;
    }
    // The chosen control gets its frame, drawn over the canvases.
    const auto& calls = DrawFrame();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, RecordingGraphics::Call::Kind::Rect);
}

TEST_F(UiNavigationTest, EnterPressesTheChosenOrTheDefaultAndEscapeTheCancelControl) {
    EXPECT_FALSE(navigation->Submit()) << "nothing to press: the first control is chosen";
    EXPECT_EQ(Chosen(), "Left");
    EXPECT_TRUE(clicked.empty());
    navigation->Clear();
    right->isDefault = true;
    bottom->isCancel = true;
    EXPECT_TRUE(navigation->Submit());
    EXPECT_TRUE(navigation->Cancel());
    navigation->Choose(left);
    EXPECT_TRUE(navigation->Submit());
    EXPECT_EQ(clicked, (std::vector<std::string>{"Right", "Bottom", "Left"}));

    // A tap puts the pointer in charge: the choice goes, and with it the frame.
    Press({540, 1800});
    Runner().RunFrames(1);
    Release();
    Runner().RunFrames(1);
    EXPECT_EQ(Chosen(), "(none)");
}

TEST_F(UiNavigationTest, WhatAMaskOrALockerHidesCannotBeChosenOrPressed) {
    middle->isDefault = true;
    // A dialog over the row: its mask covers the screen, its one button is the default now.
    GameObject* dialog = MakeCanvas("Dialog", 10);
    GameObject* mask = MakeRect("Mask", dialog, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    mask->AddComponent<Image>();
    Button* ok = MakeButton("Ok", mask, {0, 400});
    ok->isDefault = true;
    Runner().RunFrames(1);
    EXPECT_EQ(navigation->Reachable(), (std::vector<Selectable*>{ok}));
    navigation->Move({0, -1});
    EXPECT_EQ(Chosen(), "Ok");
    EXPECT_TRUE(navigation->Submit());
    EXPECT_EQ(clicked, (std::vector<std::string>{"Ok"}));

    // While input is locked nothing is reachable (every root has its locker, as in the game); a
    // greyed-out control is skipped.
    for (GameObject* r : {root, dialog})
        r->AddComponent<Locker>()->locked = true;
    EXPECT_TRUE(navigation->Reachable().empty());
    EXPECT_FALSE(navigation->Submit());
    GameObject::Destroy(dialog);
    root->GetComponent<Locker>()->locked = false;
    Runner().RunFrames(1);
    middle->SetInteractable(false);
    EXPECT_EQ(navigation->Reachable(), (std::vector<Selectable*>{left, right, bottom}));
    EXPECT_EQ(navigation->DefaultControl(), nullptr);
}

}  // namespace
