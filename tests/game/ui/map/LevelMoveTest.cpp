// The lobby camera's drag: the view's size on any screen, the start at the top of its range, a
// drag that moves it only up and down, the glide after it and its decay, the bounds, and a drag
// that begins on the interface leaving it alone.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/map/LevelMove.h"
#include "tests/testkit/Taps.h"
#include "tests/testkit/TestKit.h"

namespace {

class LevelMoveTest : public EngineTest {
protected:
    LevelMoveTest() { Screen::ResetToDefaults(); }
    ~LevelMoveTest() override { Screen::ResetToDefaults(); }
    LevelMove& MakeCamera() {
        GameObject* cam = GameObject::Create("LobbyCamera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        move = cam->AddComponent<LevelMove>();
        Runner().RunFrames(1);
        return *move;
    }
    Vector3 Position() const { return move->transform().Position(); }
    float HalfHeight() const { return move->_camera->orthographicSize; }
    void Drag(Vector2 from, Vector2 to) { taps::Drag(Runner(), from, to, 10); }

    LevelMove* move = nullptr;
};

TEST_F(LevelMoveTest, TheViewIsAlwaysAsWideAndOpensAtTheTop) {
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
        Screen::SetSize(w, h);
        LevelMove& m = MakeCamera();
        EXPECT_FLOAT_EQ(HalfHeight(), static_cast<float>(h) / w * 1254 / 200);
        EXPECT_FLOAT_EQ(m.boundsExtents.x, 1254.f / 200);
        EXPECT_FLOAT_EQ(m.boundsExtents.y, 28);
        EXPECT_FLOAT_EQ(Position().y, 28 - HalfHeight());
        EXPECT_FLOAT_EQ(Position().x, 0);
        EXPECT_FLOAT_EQ(Position().z, -1);
        GameObject::Destroy(&m.gameObject());
        Runner().RunFrames(1);
    }
}

TEST_F(LevelMoveTest, ADragMovesOnlyUpAndDownAndStaysInTheBounds) {
    MakeCamera();
    const float top = Position().y;
    // Dragging the finger up the screen and to the side takes the view down, never sideways.
    Drag({200, 300}, {600, 900});
    const float moved = top - Position().y;
    EXPECT_NEAR(moved, 600 / move->_camera->PixelsPerUnit(), 0.05f);
    EXPECT_FLOAT_EQ(Position().x, 0);
    // Past the top end it stops there.
    Runner().RunSeconds(2);
    Drag({300, 900}, {300, 100});
    Runner().RunSeconds(2);
    EXPECT_FLOAT_EQ(Position().y, top);
    // And at the bottom end.
    for (int i = 0; i < 8; ++i) {
        Drag({300, 100}, {300, 1200});
        Runner().RunSeconds(0.5);
    }
    EXPECT_FLOAT_EQ(Position().y, -28 + HalfHeight());
    EXPECT_FLOAT_EQ(Position().x, 0);
}

TEST_F(LevelMoveTest, AfterADragTheCameraGlidesAndSlowsDown) {
    MakeCamera();
    Drag({300, 300}, {300, 700});  // 40 pixels a frame
    const Vector2 v0 = move->deltaV;
    EXPECT_FLOAT_EQ(v0.y, -40);
    EXPECT_FALSE(move->touched);
    const float y0 = Position().y;
    Runner().RunFrames(1);
    const float keep = 1 - Time::DeltaTime() * 10;
    EXPECT_NEAR(move->deltaV.y, v0.y * keep, 1e-3f);
    EXPECT_NEAR(Position().y - y0, move->deltaV.y / 30, 1e-3f);
    Runner().RunFrames(1);
    EXPECT_NEAR(move->deltaV.y, v0.y * keep * keep, 1e-3f);
    Runner().RunSeconds(3);
    EXPECT_NEAR(move->deltaV.y, 0, 1e-3f);
}

TEST_F(LevelMoveTest, ADragThatBeginsOnTheInterfaceMovesNothing) {
    MakeCamera();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>()->Stretch();
    GameObject* panel = GameObject::Create("Panel", canvas);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 0.5f});
    rect->sizeDelta = {0, 0};
    panel->AddComponent<Image>()->raycastTarget = true;
    Runner().RunFrames(1);
    Drag({300, 300}, {300, 800});  // starts on the panel, the lower half
    Runner().RunSeconds(1);
    EXPECT_FLOAT_EQ(Position().y, 28 - HalfHeight());
    EXPECT_EQ(move->deltaV, Vector2{});
    // Off the panel the same drag moves the view.
    Drag({300, 700}, {300, 1200});
    EXPECT_LT(Position().y, 28 - HalfHeight() - 1);
}

}  // namespace
