// A level in progress drawn through the window backend off screen: the board, the launcher with
// its loaded ball, the heads-up display and the aim line must all be on the picture. Set
// ROOST_LEVEL_SHOTS to a folder to keep the pictures.
#include <cstdlib>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/scenes/GameScene.h"
#include "game/shell/startup/GameContent.h"
#include "tests/testkit/ScreenshotPixels.h"
#include "tests/testkit/TestKit.h"
#include "tests/testkit/WindowedEngine.h"

namespace {

// Clearly coloured: a ball's body rather than the night sky or the wood.
bool Saturated(Rgb p) {
    const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
    return hi > 150 && hi - lo > 90;
}
bool Wood(Rgb p) {
    return p.r > 90 && p.r > p.g + 25 && p.g > p.b + 10 && p.r < 230;
}
bool NightPlate(Rgb p) {
    return p.b > p.r + 10 && p.r < 60 && p.g < 70;
}

class LevelScreenshotTest : public EngineTest {
protected:
    LevelScreenshotTest() {
        const char* keep = std::getenv("ROOST_LEVEL_SHOTS");
        folder_ = keep ? std::filesystem::path(keep) : out_.Path();
        EXPECT_TRUE(window_.Ok()) << window_.Error();
    }

    std::filesystem::path Take(const char* name) {
        const auto file = folder_ / (std::string(name) + ".png");
        window_.Backend().RequestScreenshot(file.string());
        window_.Backend().RunFrame(window_.GetEngine());
        EXPECT_TRUE(window_.Backend().LastScreenshotOk()) << name;
        return file;
    }

    TempDir out_;
    std::filesystem::path folder_;
    WindowedEngine window_;
};

TEST_F(LevelScreenshotTest, BoardLauncherHudAndAimLineAreDrawn) {
    ASSERT_TRUE(window_.Ok());
    RegisterGameContent();
    ASSERT_TRUE(GameScene::Open(3));
    auto playing = [] {
        LevelRuntime* r = GameLogic::LevelRuntime();
        return r && r->State() == GameState::Playing && r->ShootBall();
    };
    ASSERT_TRUE(window_.RunUntil(playing, 30));
    window_.RunFor(2.5);  // the goal strip has closed
    ScreenshotPixels still(Take("level-playing"));
    ASSERT_TRUE(still.Ok());
    const int w = still.Width(), h = still.Height();

    // The board fills the upper field with coloured balls.
    EXPECT_GT(still.Count(0, h / 10, w, h * 4 / 10, Saturated), w * h / 20);
    // The launcher's wooden wheel near the bottom middle.
    EXPECT_GT(still.Count(w * 3 / 8, h * 2 / 3, w * 5 / 8, h * 5 / 6, Wood), 1500);
    // The top bar's night-blue plate with the level and the score.
    EXPECT_GT(still.Count(w / 3, 10, w - 10, h / 12, NightPlate), 4000);

    // Holding the pointer up and to the left draws the aim line between launcher and board.
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 from = GameLogic::LevelRuntime()->ShootBall()->transform().Position();
    const Vector3 aim = camera->WorldToScreenPoint(from + Vector3{-0.8f, 3, 0});
    Input::QueueMouseMove({aim.x, aim.y});
    Input::QueueMouseButton(0, true);
    window_.RunFor(0.4);
    ScreenshotPixels aiming(Take("level-aiming"));
    ASSERT_TRUE(aiming.Ok());
    const Vector3 top = camera->WorldToScreenPoint(from + Vector3{-1.2f, 3.5f, 0});
    const int y0 = h - static_cast<int>(top.y), y1 = h - static_cast<int>(aim.y) + 60;
    EXPECT_GT(aiming.CountDifferent(still, 0, y0, w / 2 + 20, y1), 150)
        << "no aim line between the launcher and the board";
}

}  // namespace
