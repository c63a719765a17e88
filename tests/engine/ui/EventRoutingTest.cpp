// Pointer routing through the frame loop: clicks, drags, pressed looks, hit-test filters and
// the over-the-interface test the game asks before it uses a touch.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/HitTestFilter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Vetoes hits below it while locked, like the game's input locker.
class Locker : public Component, public HitTestFilter {
public:
    bool locked = false;
    int asked = 0;
    bool IsRaycastLocationValid(Vector2, const Camera*) override {
        ++asked;
        return !locked;
    }
};

class EventRoutingTest : public UiTest {
protected:
    EventRoutingTest() {
        root = MakeCanvas();
        locker = root->AddComponent<Locker>();
        GameObject* b = MakeBox("Play", root, {0, 0}, {300, 120});
        b->AddComponent<Image>();
        button = b->AddComponent<Button>();
        label = MakeBox("Label", b, {0, 0}, {300, 120})->AddComponent<Text>();
        label->text = "Play";
        clicked = button->onClick.Connect([this] { ++clicks; });
    }
    static constexpr Vector2 kCentre{540, 960};
    static constexpr Vector2 kOutside{540, 200};

    GameObject* root = nullptr;
    Locker* locker = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    int clicks = 0;
    Connection clicked;
};

TEST_F(EventRoutingTest, PressAndReleaseOnAButtonClicksOnceThroughItsLabel) {
    Press(kCentre);
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 0);  // a press alone does nothing
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(button->GetComponent<Image>()->StateTint(), button->pressedColor);
    EXPECT_TRUE(ui_->Events().IsPointerOverGameObject());
    Release();
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->GetComponent<Image>()->StateTint(), button->normalColor);
    Runner().RunFrames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, NoClickWhenTheReleaseIsElsewhereOrThePressBecameADrag) {
    struct Case {
        const char* name;
        Vector2 releaseAt;
    } cases[] = {{"slid off", kOutside}, {"dragged within", {540 + 100, 960}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scroll area under the button would take the drag; here nobody does, so only a
        // release off the button stops the click.
        Press(kCentre);
        Runner().RunFrames(1);
        MoveTo(c.releaseAt);
        Runner().RunFrames(1);
        EXPECT_EQ(button->IsPressed(), c.releaseAt == kOutside ? false : true);
        Release();
        Runner().RunFrames(1);
    }
    EXPECT_EQ(clicks, 1);  // the release on the button, with no drag handler, still clicks
}

TEST_F(EventRoutingTest, AButtonThatCannotBeUsedCatchesTouchesButDoesNotClick) {
    button->SetInteractable(false);
    EXPECT_EQ(button->GetComponent<Image>()->StateTint(), button->disabledColor);
    Press(kCentre);
    Runner().RunFrames(1);
    EXPECT_TRUE(ui_->Events().IsPointerOverGameObject());
    Release();
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventRoutingTest, AFilterOnAParentMakesEverythingBelowUnhittable) {
    locker->locked = true;
    Press(kCentre);
    Runner().RunFrames(1);
    EXPECT_FALSE(ui_->Events().IsPointerOverGameObject());
    EXPECT_GT(locker->asked, 0);
    Release();
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 0);

    // Locked between press and release (another button's action began): no click either.
    locker->locked = false;
    Press(kCentre);
    Runner().RunFrames(1);
    locker->locked = true;
    Release();
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 0);

    // A disabled filter has no say.
    locker->SetEnabled(false);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, TheAnswerForAFrameSurvivesALockTakenByTheClick) {
    // The click locks the interface; the game, asking later in the same frame, must still
    // hear that the touch was on the interface (so a button press never also fires a ball).
    clicked = button->onClick.Connect([this] { locker->locked = true; });
    Press(kCentre, 7);
    Runner().RunFrames(1);
    Release(7);
    Runner().RunFrames(1);
    EXPECT_TRUE(locker->locked);
    EXPECT_TRUE(Input::IsPointerOverGameObject(0));
    Runner().RunFrames(1);
    EXPECT_FALSE(Input::IsPointerOverGameObject(0));  // the finger is gone
}

TEST_F(EventRoutingTest, FingersAreTrackedApartAndPassThroughGraphicsThatTakeNoHits) {
    Press(kCentre, 30);   // finger 0
    Press(kOutside, 40);  // finger 1
    Runner().RunFrames(1);
    EXPECT_TRUE(Input::IsPointerOverGameObject(0));
    EXPECT_FALSE(Input::IsPointerOverGameObject(1));
    EXPECT_FALSE(Input::IsPointerOverGameObject());  // no mouse while fingers are down

    // A full-screen veil that takes no hits lets the button under it work.
    auto* veil =
        MakeRect("Veil", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->AddComponent<Image>();
    veil->color = Color(0, 0, 0, 0.3f);
    veil->raycastTarget = false;
    Release(30);
    Release(40);
    Runner().RunFrames(1);
    EXPECT_EQ(clicks, 1);
    veil->raycastTarget = true;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);  // now the veil is on top and takes the touch
}

}  // namespace
