// Pointer input as the game reads it: edges that belong to one frame, touches with their
// phases, the interface test, and presses on colliders in the world.
#include "engine/input/Input.h"

#include <gmock/gmock.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "tests/testkit/TestKit.h"

namespace {

// Drives the engine's input by queueing raw mouse, touch and gamepad events, running frames, and
// reading back what the game would see. Queued events take effect only when a frame runs, so each
// check follows a Runner().RunFrames call, and an edge must be read before the next one. Two
// opposite changes of one button or finger queued together are spread over two frames, so how many
// frames a test runs matters as much as what it queues. The later tests follow a press on to
// colliders in the world and merge several gamepads into one.
class InputTest : public EngineTest {
protected:
    // The pixel numbers in these tests rest on the default screen size, so it is put back before
    // each test.
    InputTest() { Screen::ResetToDefaults(); }

    // One frame's view of a button. The defaulted comparison lets a single EXPECT_EQ check all
    // three flags together.
    struct Mouse {
        bool down, held, up;
        bool operator==(const Mouse&) const = default;
    };
    // Steps exactly one frame and then reads button 0 alone, so calling it twice never sees the
    // same edge twice.
    Mouse Frame() {
        Runner().RunFrames(1);
        return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    }
    // Lists the phases in touch index order, so expectations also fix which finger comes first and
    // that no extra touch is present.
    std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (int i = 0; i < Input::touchCount(); ++i)
            out.push_back(Input::GetTouch(i).phase);
        return out;
    }
};

using ::testing::ElementsAre;
using P = TouchPhase;

TEST_F(InputTest, MouseEdgesBelongToOneFrameAndQuickClicksAreNotLost) {
    Input::QueueMouseMove({100, 200});
    Input::QueueMouseButton(0, true);
    EXPECT_EQ(Frame(), (Mouse{true, true, false}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 200, 0}));
    EXPECT_EQ(Frame(), (Mouse{false, true, false}));
    // Where the press began is kept through the drag and the release.
    Input::QueueMouseMove({130, 260});
    Input::QueueMouseButton(0, false);
    EXPECT_EQ(Frame(), (Mouse{false, false, true}));
    EXPECT_EQ(Input::mousePressPosition(0), (Vector3{100, 200, 0}));
    // Puts the pointer back at (100, 200), the position the next block expects to see while its
    // later move is still held back.
    Input::QueueMouseMove({100, 200});
    EXPECT_EQ(Frame(), (Mouse{false, false, false}));

    // Down and up within one frame: seen as down, then up; the move after waits with them.
    Input::QueueMouseButton(0, true);
    Input::QueueMouseButton(0, false);
    Input::QueueMouseMove({5, 6});
    EXPECT_EQ(Frame(), (Mouse{true, true, false}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 200, 0}));
    EXPECT_EQ(Frame(), (Mouse{false, false, true}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{5, 6, 0}));

    // Other buttons are separate; unknown ones are never down.
    Input::QueueMouseButton(1, true);
    EXPECT_EQ(Frame(), (Mouse{false, false, false}));
    // Read in the frame that Frame() has just run; another frame would already have dropped this
    // edge.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, TouchesRunThroughTheirPhasesWithSmallFingerIds) {
    Input::QueueTouch(9001, P::Began, {10, 10});
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Began));
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Stationary));

    // The queued id 9001 reads as finger 0 and 42 as finger 1. The delta is this frame's travel,
    // (14, 13) - (10, 10) = (4, 3), while the start position stays at (10, 10).
    Input::QueueTouch(9001, P::Moved, {14, 13});
    Input::QueueTouch(42, P::Began, {300, 300});
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Moved, P::Began));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{4, 3}));
    EXPECT_EQ(Input::GetTouch(0).startPosition, (Vector2{10, 10}));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Input::QueueTouch(9001, P::Ended, {14, 13});
    Input::QueueTouch(42, P::Canceled, {300, 300});
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Ended, P::Canceled));
    // Ended and canceled touches stay listed for the one frame that reports them and are gone in
    // the next.
    Runner().RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    // A tap shorter than a frame begins in one frame and ends in the next.
    Input::QueueTouch(7, P::Began, {1, 1});
    Input::QueueTouch(7, P::Ended, {1, 1});
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Began));
    // With the earlier fingers gone, the small id 0 is free and is given out again.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Ended));

    // An index past the end yields a touch with finger id 0 and logs an error.
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_TRUE(log_.Contains("Input.GetTouch(3) with 1 touches", LogType::Error));
}

TEST_F(InputTest, WithoutMultiTouchOnlyTheFirstFingerCounts) {
    Input::SetMultiTouchEnabled(false);
    Input::QueueTouch(1, P::Began, {10, 10});
    Input::QueueTouch(2, P::Began, {20, 20});
    Runner().RunFrames(1);
    Input::QueueTouch(2, P::Moved, {25, 25});
    Input::QueueTouch(1, P::Ended, {10, 10});
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Ended));
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 10}));
    // The ignored finger stays ignored until it lifts, even once the first has gone.
    Input::QueueTouch(2, P::Moved, {26, 26});
    Runner().RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    Input::QueueTouch(2, P::Ended, {26, 26});
    // Finger 2 lifts in the same frame as finger 3 lands. The lift goes unreported, so the list
    // holds only the new touch.
    Input::QueueTouch(3, P::Began, {30, 30});
    Runner().RunFrames(1);
    EXPECT_THAT(Phases(), ElementsAre(P::Began));
}

TEST_F(InputTest, InterfaceHookAnswersPerPointerAndTouchesLeadThePointerList) {
    EXPECT_FALSE(Input::IsPointerOverGameObject());
    // The query claims the mouse and finger 1 but not finger 0. The call without an argument
    // therefore has to be asking about the mouse.
    Input::SetPointerOverUiQuery([](int id) { return id == Input::MousePointerId || id == 1; });
    EXPECT_TRUE(Input::IsPointerOverGameObject());
    EXPECT_FALSE(Input::IsPointerOverGameObject(0));
    EXPECT_TRUE(Input::IsPointerOverGameObject(1));

    Input::QueueMouseMove({3, 4});
    Input::QueueMouseButton(0, true);
    Runner().RunFrames(1);
    auto pointers = Input::Pointers();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].id, Input::MousePointerId);
    EXPECT_TRUE(pointers[0].pressed && pointers[0].held);

    // The mouse button is still held here, yet the list has one entry, the touch: while a finger
    // is down it takes the mouse's place.
    Input::QueueTouch(5, P::Began, {50, 60});
    Runner().RunFrames(1);
    pointers = Input::Pointers();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].id, 0);
    EXPECT_EQ(pointers[0].position, (Vector2{50, 60}));
    // Window pixels count y from the top and input from the bottom: on a screen 1280 high, 1280 -
    // 1220 = 60.
    EXPECT_EQ(Input::FromWindowPixels(50, 1220), (Vector2{50, 60}));
}

class PressCounter : public Component {
public:
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

TEST_F(InputTest, PressReachesTheTopmostColliderUnlessOverTheInterface) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    // Half the height is 6.4 units, so 12.8 units span 1280 pixels. With the centre at (360, 640),
    // a click at (460, 240) lands at ((460 - 360) / 100, (240 - 640) / 100) = (1, -4).
    cam->AddComponent<Camera>()->orthographicSize = 6.4f;  // 100 pixels a unit
    auto makeTarget = [](const char* name, Vector3 at) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        o->AddComponent<CircleCollider2D>()->SetRadius(1);
        return o->AddComponent<PressCounter>();
    };
    PressCounter* launcher = makeTarget("Shooter", {1, -4, 0});
    // The camera sits at z -10, so this target is 9 units away and the one behind it 10, at the
    // same x and y.
    PressCounter* front = makeTarget("Front", {-2, 2, -1});
    PressCounter* behind = makeTarget("Behind", {-2, 2, 0});
    // A disabled component on the object that does take the press; its count must stay at zero.
    auto* asleep = front->gameObject().AddComponent<PressCounter>();
    asleep->SetEnabled(false);
    bool overUi = false;
    // Captures the flag by reference, so changing overUi later changes the answer without setting
    // the query again.
    Input::SetPointerOverUiQuery([&](int) { return overUi; });

    // Press and release get a frame each, so the button is up again before the next click and that
    // click makes a new down edge.
    auto click = [&](Vector2 screen) {
        Input::QueueMouseMove(screen);
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
    };
    click({460, 240});  // world (1, -4)
    EXPECT_EQ(launcher->presses, 1);
    click({160, 840});  // world (-2, 2): both there, the nearer one takes it
    EXPECT_EQ(front->presses, 1);
    EXPECT_EQ(behind->presses, 0);
    EXPECT_EQ(asleep->presses, 0);
    click({700, 1200});  // nothing there
    overUi = true;
    click({460, 240});
    EXPECT_EQ(launcher->presses, 1);

    overUi = false;
    Input::QueueTouch(77, P::Began, {460, 240});
    // A touch also arrives as OnMouseDown. The second frame, with the finger merely resting, must
    // not count again: 1 + 1 = 2.
    Runner().RunFrames(2);
    EXPECT_EQ(launcher->presses, 2);
}

}  // namespace

namespace {

struct Pad {
    bool down, held, up;
    bool operator==(const Pad&) const = default;
};

TEST_F(InputTest, TwoControllersReadAsOnePadAndAnUnpluggedOneLetsGo) {
    const auto A = GamepadButton::A;
    auto PadFrame = [this](InputTest&, GamepadButton b) {
        Runner().RunFrames(1);
        return Pad{Input::GetButtonDown(b), Input::GetButton(b), Input::GetButtonUp(b)};
    };
    // The two pads have their own ids when queued, but the reading calls take no pad id and answer
    // for both together.
    Input::QueueGamepadConnected(3, true);
    Input::QueueGamepadConnected(8, true);
    Input::QueueGamepadButton(3, A, true);
    EXPECT_EQ(PadFrame(*this, A), (Pad{true, true, false}));
    EXPECT_EQ(Input::gamepadCount(), 2);
    // The other pad presses and lets go while the first still holds: no new edge.
    Input::QueueGamepadButton(8, A, true);
    Input::QueueGamepadButton(8, A, false);
    EXPECT_EQ(PadFrame(*this, A), (Pad{false, true, false}));
    // A press and release within one frame are seen in two, as for keys.
    Input::QueueGamepadButton(3, A, false);
    Input::QueueGamepadButton(3, A, true);
    EXPECT_EQ(PadFrame(*this, A), (Pad{false, false, true}));
    EXPECT_EQ(PadFrame(*this, A), (Pad{true, true, false}));
    // Pulled out while held: the button comes up and the stick it turned rests.
    Input::QueueGamepadAxis(3, GamepadAxis::LeftX, 0.9f);
    Runner().RunFrames(1);
    // The reading is a little below the raw 0.9 because of the dead zone, hence the loose bound.
    EXPECT_GT(Input::GetAxis(GamepadAxis::LeftX), 0.8f);
    Input::QueueGamepadConnected(3, false);
    // No release was queued; the disconnect alone produces the up edge.
    EXPECT_EQ(PadFrame(*this, A), (Pad{false, false, true}));
    EXPECT_EQ(Input::GetAxis(GamepadAxis::LeftX), 0);
    EXPECT_EQ(Input::gamepadCount(), 1);
}

// The cases fit a dead zone of 0.24 with the rest stretched over the full range: (0.62 - 0.24) /
// (1 - 0.24) = 0.5. The sign is kept, and a raw 1.5 is held to 1.
TEST_F(InputTest, AStickAtRestReadsZeroAndItsTravelStartsPastTheDeadZone) {
    struct Case {
        float raw, read;
    };
    for (const Case c : {Case{0.1f, 0}, Case{-0.2f, 0}, Case{0.24f, 0}, Case{0.62f, 0.5f},
                         Case{-1, -1}, Case{1.5f, 1}}) {
        // Each case replaces the value before it on the same axis, so the order of the cases does
        // not matter.
        Input::QueueGamepadAxis(1, GamepadAxis::LeftY, c.raw);
        Runner().RunFrames(1);
        EXPECT_NEAR(Input::GetAxis(GamepadAxis::LeftY), c.read, 1e-3) << c.raw;
    }
}

}  // namespace
