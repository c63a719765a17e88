// A level in progress drawn through the window backend off screen: the board, the launcher with
// its loaded ball, the heads-up display and the aim line must all be on the picture, in every
// shape of window. Set ROOST_LEVEL_SHOTS to a folder to keep the pictures.
#include <cstdlib>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/CompositionRoot.h"
#include "game/GameBoot.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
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
bool Black(Rgb p) {
    return p.r < 8 && p.g < 8 && p.b < 8;
}

// Shares of a picture's frame (the part inside the bars) that show what a player must see.
struct FieldShares {
    double board = 0;  // coloured balls in the band of the top ball rows
    double plateOnBoard =
        0;             // night blue in that band: the sky between balls, or a panel over them
    double plate = 0;  // the plate where the top bar stands
    double wood = 0;   // the launcher's wheel
};

FieldShares SharesOf(const ScreenshotPixels& shot, const Rect& frame) {
    const int x0 = static_cast<int>(frame.x), y0 = static_cast<int>(frame.y);
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    auto share = [&](double left, double top, double right, double bottom, bool (*test)(Rgb)) {
        const int l = x0 + static_cast<int>(left * w), r = x0 + static_cast<int>(right * w);
        const int t = y0 + static_cast<int>(top * h), b = y0 + static_cast<int>(bottom * h);
        return static_cast<double>(shot.Count(l, t, r, b, test)) / ((r - l) * (b - t));
    };
    return {share(0, 0.11, 1, 0.3, Saturated), share(0, 0.11, 1, 0.3, NightPlate),
            share(0.4, 0.02, 0.95, 0.07, NightPlate), share(0.4, 0.7, 0.6, 0.8, Wood)};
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
    // Opens the level in the window and waits until it can be played, the goal strip closed.
    bool OpenLevelReadyToShoot(int level) {
        if (!window_.Ok()) return false;
        RegisterGameContent();
        if (!GameBoot::OpenLevel(level)) return false;
        auto playing = [] {
            LevelRuntime* r = GameLogic::LevelRuntime();
            return r && r->State() == GameState::Playing && r->ShootBall();
        };
        if (!window_.RunUntil(playing, 30)) return false;
        window_.RunFor(2.5);
        return true;
    }

    WindowedEngine window_;
};

TEST_F(LevelScreenshotTest, BoardLauncherHudAndAimLineAreDrawn) {
    ASSERT_TRUE(OpenLevelReadyToShoot(3));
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

TEST_F(LevelScreenshotTest, EveryWindowShapeShowsTheWholeFieldInProportion) {
    ASSERT_TRUE(OpenLevelReadyToShoot(3));
    ScreenshotPixels portrait(Take("shape-portrait"));
    ASSERT_TRUE(portrait.Ok());
    const FieldShares want = SharesOf(portrait, window_.Backend().FrameArea());
    ASSERT_GT(want.board, 0.5);

    struct Shape {
        const char* name;
        int width, height;
    } shapes[] = {{"shape-landscape", 800, 600},
                  {"shape-square-screen", 1280, 1024},
                  {"shape-tall", 540, 1170},
                  {"shape-portrait-again", 540, 960}};
    for (const Shape& shape : shapes) {
        window_.Backend().SetWindowSize(shape.width, shape.height);
        window_.RunFor(0.3);
        ScreenshotPixels shot(Take(shape.name));
        ASSERT_TRUE(shot.Ok());
        ASSERT_EQ(shot.Width(), shape.width);
        const Rect frame = window_.Backend().FrameArea();
        EXPECT_NEAR(frame.width / frame.height, 540.0 / 960.0, 0.01) << shape.name;
        const FieldShares got = SharesOf(shot, frame);
        EXPECT_NEAR(got.board, want.board, 0.1) << shape.name << ": the top ball rows";
        EXPECT_LT(got.plateOnBoard, want.plateOnBoard + 0.05)
            << shape.name << ": the top bar covers the board";
        EXPECT_NEAR(got.plate, want.plate, 0.15) << shape.name << ": the top bar";
        EXPECT_NEAR(got.wood, want.wood, 0.15) << shape.name << ": the launcher";
        // Bars, where there are any, are black.
        if (frame.x >= 1) {
            EXPECT_EQ(shot.Count(0, 0, static_cast<int>(frame.x), shape.height, Black),
                      static_cast<int>(frame.x) * shape.height)
                << shape.name;
        }
        if (frame.y >= 1) {
            EXPECT_EQ(shot.Count(0, 0, shape.width, static_cast<int>(frame.y), Black),
                      static_cast<int>(frame.y) * shape.width)
                << shape.name;
        }
    }
}

}  // namespace
