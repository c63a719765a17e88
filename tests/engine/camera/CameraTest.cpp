// The camera maps screen pixels (origin bottom left) to world units and back; the aim, the
// pointer press and the lobby drag all go through it.
#include "engine/camera/Camera.h"

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "tests/testkit/TestKit.h"

namespace {

// Checks the mapping between pixels and world units, the choice of the main camera and the
// screen's own state against hand-worked numbers. The fixture puts the static Screen back to its
// defaults before and after each test, because a size set in one test would otherwise carry over
// into the next. Tests build cameras through MakeCamera, set a screen size and compare the mapped
// points with ExpectNear.
class CameraTest : public EngineTest {
protected:
    CameraTest() { Screen::ResetToDefaults(); }
    ~CameraTest() override { Screen::ResetToDefaults(); }

    // The size is half the visible height in world units, so pixels per unit are screen height /
    // (2 * size), for example 2000 / 20 = 100. Each camera gets an object of its own, so one can
    // be deactivated or destroyed without touching another.
    Camera* MakeCamera(const char* name, Vector3 at, float size, const char* tag = "MainCamera") {
        GameObject* o = GameObject::Create(name);
        o->SetTag(tag);
        o->transform().SetPosition(at);
        Camera* c = o->AddComponent<Camera>();
        c->orthographicSize = size;
        return c;
    }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Screen::SetSize(1000, 2000);
    Camera* cam = MakeCamera("cam", {1, -4.5f, -10}, 10);  // 100 pixels per unit
    struct Case {
        Vector3 screen;
        Vector3 world;
    };
    // Screen z is the distance in front of the camera and adds to its own z: -10 + 10 = 0. x and y
    // count from the screen centre: (650 - 500) / 100 + 1 = 2.5.
    const Case cases[] = {
        {{500, 1000, 0}, {1, -4.5f, -10}},     // centre
        {{0, 0, 10}, {-4, -14.5f, 0}},         // bottom left, ten units in front
        {{1000, 2000, 0}, {6, 5.5f, -10}},     // top right
        {{650, 1100, 0}, {2.5f, -3.5f, -10}},  // off centre
    };
    for (const Case& c : cases) {
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    }
}

TEST_F(CameraTest, ResizeAndRotationChangeTheMapping) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, 5);
    // The camera already exists here, so the mapping has to follow later resizes: (280 - 200) / 80
    // = 1.
    Screen::SetSize(400, 800);  // 80 pixels per unit
    ExpectNear(cam->ScreenToWorldPoint({280, 400, 0}), {1, 0, 0});
    Screen::SetSize(800, 800);  // a wider window shows more sideways, same height
    ExpectNear(cam->ScreenToWorldPoint({480, 400, 0}), {1, 0, 0});
    EXPECT_FLOAT_EQ(cam->aspect(), 1);

    cam->transform().SetRotation(90);  // the view turns with its object
    ExpectNear(cam->ScreenToWorldPoint({480, 400, 0}), {0, 1, 0});
    ExpectNear(cam->WorldToScreenPoint({0, 1, 0}), {480, 400, 0});
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCamera) {
    Camera* other = MakeCamera("ui", {}, 5, "Untagged");
    Camera* first = MakeCamera("first", {}, 5);
    Camera* second = MakeCamera("second", {}, 5);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The list leaves out disabled and inactive cameras but ignores the tag, so the untagged one
    // remains.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0], other);
    first->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), first);
    GameObject::Destroy(&first->gameObject());
    // Destruction is deferred, so a frame must pass before the camera is gone.
    Runner().RunFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenRefusesEmptySizesAndSafeAreaFollowsScreen) {
    Screen::SetSize(1080, 2340);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2340}));
    Screen::SetSize(0, 500);  // a minimised window
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_TRUE(log_.Contains("Screen size 0x500 ignored", LogType::Warning));
    Screen::SetSafeArea({0, 90, 1080, 2160});
    EXPECT_EQ(Screen::safeArea().height, 2160);
    Screen::SetDpi(480);
    EXPECT_FLOAT_EQ(Screen::PixelScale(), 3);

    int resized = 0;
    Connection c = Screen::Resized().Connect([&](int w, int h) {
        EXPECT_EQ(w, 720);
        EXPECT_EQ(h, 1280);
        ++resized;
    });
    // Going from 1080x2340 to 720x1280 counts as a resize, and it also replaces the safe area set
    // by hand.
    Screen::ResetToDefaults();
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));
}

}  // namespace
