// The aim line: where its dots stand for a straight shot, a bounce, and aims beyond the limit.
#include "game/play/DrawLine.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/PlayTemplates.h"
#include "tests/game/core/CoreFixtures.h"
#include "tests/testkit/TestKit.h"

namespace {

class DrawLineTest : public EngineTest {
protected:
    DrawLineTest() {
        RegisterPlayTemplates();
        RegisterAimLineTemplates();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 3, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 8;

        auto catalogue = corefix::Catalogue();
        catalogue->ColorInfos.push_back({ItemColor::RED, Color(1, 0, 0, 1)});
        GameLogic::CreateLevelRuntime(corefix::Level({{corefix::kRed}}), catalogue);
        runtime = GameLogic::LevelRuntime();
        runtime->SwitchState(GameState::Playing);

        // The loaded ball sits where the line starts, as in the launcher.
        GameObject* shooter = GameObject::Instantiate("Prefabs/Ball", {0, 0, 0});
        Ball* ball = shooter->GetComponent<Ball>();
        ball->SetupBall(true, &runtime->DisplayData().Items[corefix::kRed]);
        ball->BecomeShoot();
        runtime->SetShootBall(Ref<Ball>(ball));

        line = GameObject::Create("DrawLine")->AddComponent<DrawLine>();
        Runner().RunFrames(1);
    }

    void AddBall(Vector2 at) {
        GameObject* b = GameObject::Create("board ball");
        b->SetLayer(LayerMask::Ball);
        b->transform().SetPosition({at.x, at.y, 0});
        b->AddComponent<CircleCollider2D>()->SetRadius(0.21f);
    }
    void AddBorder(float x) {
        GameObject* b = GameObject::Create("border");
        b->SetLayer(LayerMask::Border);
        b->transform().SetPosition({x + (x > 0 ? 0.5f : -0.5f), 3, 0});
        b->AddComponent<BoxCollider2D>()->SetSize({1, 20});
    }
    // Holds the pointer on a world point for one frame.
    void Aim(Vector2 world, bool press) {
        Vector3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
        Input::QueueMouseMove({screen.x, screen.y});
        if (press) Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
    }
    // Distances from the start of the dots that show, in order, straight after placing.
    std::vector<Vector2> Shown() {
        std::vector<Vector2> out;
        for (GameObject* dot : line->pointers) {
            auto* point = dot->GetComponent<LinePoint>();
            if (dot->GetComponent<SpriteRenderer>()->Enabled()) out.push_back(point->startPoint);
        }
        return out;
    }

    Camera* camera;
    LevelRuntime* runtime;
    DrawLine* line;
};

TEST_F(DrawLineTest, StraightUpAtABallFourUnitsAway) {
    AddBall({0, 4.21f});
    Aim({0, 3}, true);
    ASSERT_TRUE(line->draw);
    EXPECT_NEAR(DrawLine::waypoints[1].y, 4, 1e-3);
    // Dots every 2/3 up to the last below 4, then the hit point; placed as they were set, the
    // hit dot hides itself on its next frame (it flows nowhere).
    std::vector<float> expected{0, 2 / 3.f, 4 / 3.f, 2, 8 / 3.f, 10 / 3.f, 4};
    const auto& points = line->pointers;
    for (size_t i = 0; i < points.size(); ++i) {
        auto* p = points[i]->GetComponent<LinePoint>();
        if (i < expected.size()) {
            EXPECT_NEAR(p->startPoint.y, expected[i], 1e-3) << i;
            EXPECT_NEAR(p->startPoint.x, 0, 1e-3);
        }
    }
    EXPECT_EQ(points[7]->GetComponent<SpriteRenderer>()->Enabled(), false);
    auto* sprite = points[0]->GetComponent<SpriteRenderer>();
    EXPECT_FLOAT_EQ(sprite->color.r, 1);
    EXPECT_FLOAT_EQ(sprite->color.g, 0);
}

TEST_F(DrawLineTest, BounceOffABorderToABallBehindIt) {
    // Aim at 45 degrees to a wall 3 units along the line; a ball 2 units along the mirrored path.
    const float s = std::sqrt(0.5f);
    const Vector2 hit{3 * s, 3 * s};
    AddBorder(hit.x);
    const Vector2 r{-s, s};
    AddBall(hit + r * (2 + 0.21f));
    Aim(hit * 0.5f, true);
    ASSERT_NEAR(DrawLine::waypoints[1].x, hit.x, 1e-3);
    ASSERT_NEAR(Vector2::Distance(DrawLine::waypoints[2], DrawLine::waypoints[1]), 2, 1e-3);
    std::vector<float> along;
    for (GameObject* dot : line->pointers) {
        Vector2 at = dot->GetComponent<LinePoint>()->startPoint;
        along.push_back(at.Magnitude() <= 3.0001f
                            ? at.Magnitude()
                            : 3 + Vector2::Distance(at, DrawLine::waypoints[1]));
    }
    // 0, 2/3, 4/3, 2, 8/3, the bounce twice, then 0.5, 1 and 1.5 past it; the dot that would
    // stand on the ball and the ones after it stay hidden.
    std::vector<float> expected{0, 2 / 3.f, 4 / 3.f, 2, 8 / 3.f, 3, 3, 3.5f, 4, 4.5f};
    for (size_t i = expected.size(); i < line->pointers.size(); ++i) {
        EXPECT_FALSE(line->pointers[i]->GetComponent<SpriteRenderer>()->Enabled()) << i;
    }
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(along[i], expected[i], 1e-3) << i;
}

TEST_F(DrawLineTest, BounceWithNothingBehindIsOneUnitLong) {
    const float s = std::sqrt(0.5f);
    AddBorder(3 * s);
    Aim({s, s}, true);
    EXPECT_NEAR(Vector2::Distance(DrawLine::waypoints[2], DrawLine::waypoints[1]), 1, 1e-3);
}

TEST_F(DrawLineTest, AimsBeyondSixtyDegreesHideTheLine) {
    AddBall({0, 4.21f});
    Aim({0, 3}, true);
    EXPECT_FALSE(Shown().empty());
    const float a = 61 * 3.14159265f / 180;
    Aim({std::sin(a) * 3, std::cos(a) * 3}, false);
    EXPECT_TRUE(Shown().empty());
    Aim({0.5f, 3}, false);
    EXPECT_FALSE(Shown().empty());
    Input::QueueMouseButton(0, false);
    Runner().RunFrames(1);
    EXPECT_FALSE(line->draw);
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
