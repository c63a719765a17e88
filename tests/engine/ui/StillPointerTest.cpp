// A pointer that does not move keeps its hits from frame to frame, but whatever changes under
// it must reach the buttons as if it had been hit-tested afresh: exits when the element goes,
// enters when it comes back, and a press goes to what is on top now.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/HitTestFilter.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Counts the calls the event system makes on Play. The counters are never set back, so a case has
// to compare them with totals it read before its change.
class Hover : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    int enters = 0, exits = 0;
    void OnPointerEnter(PointerEventData&) override { ++enters; }
    void OnPointerExit(PointerEventData&) override { ++exits; }
};

// Sits on the root canvas, above Play in the hierarchy, so one answer decides for the button as
// well. It starts unlocked and so leaves the other cases alone.
class Veto : public Component, public HitTestFilter {
public:
    bool locked = false;
    bool IsRaycastLocationValid(Vector2, const Camera*) override { return !locked; }
};

class StillPointerTest : public UiTest {
public:
    StillPointerTest() {
        root = MakeCanvas("Canvas", 0);
        veto = root->AddComponent<Veto>();
        // The second canvas starts below the first, at order -1 against 0. Its Sheet is anchored
        // from corner to corner with no size of its own, so it fills the canvas and covers Play
        // once the order is raised to 1.
        other = MakeCanvas("Over", -1);
        MakeRect("Sheet", other, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
            ->AddComponent<Image>();
        // A parent 2000 units right of centre, on a screen that ends 540 units from it. Play
        // reaches 150 units to each side, so as a child of Away it lies wholly off screen.
        away = MakeBox("Away", root, {2000, 0}, {10, 10});
        play = MakeBox("Play", root, {0, 0}, {300, 120});
        rect = play->GetComponent<RectTransform>();
        image = play->AddComponent<Image>();
        hover = play->AddComponent<Hover>();
        button = play->AddComponent<Button>();
        clicked = button->onClick.Connect([this] { ++clicks; });
        // Two frames let the first enter arrive here, so that a test starts with the pointer
        // already resting on Play.
        MoveTo(kCentre);
        Runner().RunFrames(2);
    }
    // The middle of the 1080 x 1920 window in window pixels, which is where MakeBox puts an
    // element at position {0, 0}.
    static constexpr Vector2 kCentre{540, 960};

    GameObject* root = nullptr;
    GameObject* other = nullptr;
    GameObject* away = nullptr;
    GameObject* play = nullptr;
    RectTransform* rect = nullptr;
    Veto* veto = nullptr;
    Image* image = nullptr;
    Hover* hover = nullptr;
    Button* button = nullptr;
    GameObject* cover = nullptr;
    int clicks = 0;
    // Kept as long as the fixture, because the handler writes to clicks through this.
    Connection clicked;
};

// The cases run one after another on the same objects. Each giveBack must therefore restore
// exactly what its take changed, or the next case starts with the pointer off the button.
TEST_F(StillPointerTest, WhatChangesUnderAStillPointerExitsAndEntersAsItHappens) {
    struct Case {
        const char* name;
        int exitsSent;                                    // an object switched off hears nothing
        std::function<void(StillPointerTest&)> take;      // the button no longer under the pointer
        std::function<void(StillPointerTest&)> giveBack;  // and back again
    } cases[] = {
        {"deactivated", 0, [](StillPointerTest& t) { t.play->SetActive(false); },
         [](StillPointerTest& t) { t.play->SetActive(true); }},
        {"moved by its transform", 1,
         [](StillPointerTest& t) {
             // Play is 300 wide, so at 400 its left edge is 250 units to the right of the pointer.
             t.play->transform().SetLocalPosition({400, 0});
         },
         [](StillPointerTest& t) {
             t.play->transform().SetLocalPosition({0, 0});
         }},
        {"shrunk to nothing", 1,
         [](StillPointerTest& t) {
             // The rectangle stays centred on the pointer but has no area left to hit.
             t.rect->sizeDelta = {0, 0};
         },
         [](StillPointerTest& t) {
             t.rect->sizeDelta = {300, 120};
         }},
        {"anchored to a corner", 1,
         [](StillPointerTest& t) {
             // The anchor corner is 540 by 960 units from the pointer, far more than the button's
             // half size of 150 by 60.
             t.rect->SetAnchors({0, 0}, {0, 0});
         },
         [](StillPointerTest& t) {
             t.rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
         }},
        {"taking no hits", 1, [](StillPointerTest& t) { t.image->raycastTarget = false; },
         [](StillPointerTest& t) { t.image->raycastTarget = true; }},
        {"graphic disabled", 1, [](StillPointerTest& t) { t.image->SetEnabled(false); },
         [](StillPointerTest& t) { t.image->SetEnabled(true); }},
        {"covered by a new element", 1,
         [](StillPointerTest& t) {
             // Created after Play under the same parent, so it lies on top, and at 400 x 400 it
             // hides all of the button. It has an Image to take the hit but no Hover or Button to
             // answer it.
             t.cover = MakeBox("Cover", t.root, {0, 0}, {400, 400});
             t.cover->AddComponent<Image>();
         },
         [](StillPointerTest& t) {
             GameObject::Destroy(t.cover);
             t.cover = nullptr;
         }},
        {"another canvas brought over it", 1,
         [](StillPointerTest& t) { t.other->GetComponent<Canvas>()->sortingOrder = 1; },
         [](StillPointerTest& t) { t.other->GetComponent<Canvas>()->sortingOrder = -1; }},
        {"vetoed by a filter", 1, [](StillPointerTest& t) { t.veto->locked = true; },
         [](StillPointerTest& t) { t.veto->locked = false; }},
        {"moved under a parent off screen", 1,
         [](StillPointerTest& t) { t.play->transform().SetParent(&t.away->transform(), false); },
         [](StillPointerTest& t) { t.play->transform().SetParent(&t.root->transform(), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int enters = hover->enters, exits = hover->exits;
        EXPECT_TRUE(ui_->Events().IsPointerOverGameObject());
        // Two frames each: a destruction takes effect at the end of the frame it was asked in.
        c.take(*this);
        Runner().RunFrames(2);
        // Two frames have passed, so an exit repeated in each frame would count as two and fail
        // here.
        EXPECT_EQ(hover->exits, exits + c.exitsSent);
        EXPECT_EQ(hover->enters, enters);
        c.giveBack(*this);
        Runner().RunFrames(2);
        EXPECT_EQ(hover->enters, enters + 1);
        EXPECT_EQ(hover->exits, exits + c.exitsSent);
    }
}

TEST_F(StillPointerTest, APressWithoutMovingGoesToWhatIsOnTopNow) {
    cover = MakeBox("Cover", root, {0, 0}, {400, 400});
    cover->AddComponent<Image>();
    Runner().RunFrames(1);
    // The press comes at the point where the pointer already rests. Only a new look at what lies
    // there finds Cover; a hit kept from before it was made would click Play.
    Press(kCentre);
    Runner().RunFrames(1);
    Release();
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 0);
    // With Cover gone the same press at the same point must reach Play, which shows that the first
    // one failed because of Cover and not because of the script.
    cover->SetActive(false);
    Runner().RunFrames(1);
    Press(kCentre);
    Runner().RunFrames(1);
    Release();
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
