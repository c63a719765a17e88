// The heads-up display drawn through the window backend off screen, over a play field laid out
// as the game scene lays it out: the score bar fills and lights its stars, the goal counter
// stands by its icon, the goal strip and the pages come up, and a "Nice" show lights the field.
// Set ROOST_HUD_SHOTS to a folder to keep the pictures.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/animation/ClipAnimation.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/ui/hud/BallCounter.h"
#include "game/ui/hud/HudTemplates.h"
#include "tests/game/ui/hud/HudFixture.h"
#include "tests/testkit/ScreenshotPixels.h"
#include "tests/testkit/WindowedEngine.h"

namespace hudfix {
namespace {

using Shot = ScreenshotPixels;

bool Gold(Rgb p) {
    return p.r > 200 && p.g > 140 && p.b < 110;
}
bool Bright(Rgb p) {
    return p.r > 215 && p.g > 205 && p.b > 180;
}

class HudScreenshotTest : public HudTest {
protected:
    HudScreenshotTest() {
        if (const char* keep = std::getenv("ROOST_HUD_SHOTS")) {
            folder_ = keep;
        } else {
            folder_ = out_.Path();
        }
        EXPECT_TRUE(window_.Ok()) << window_.Error();
    }

    static SpriteRenderer* Sprite(const char* name, const char* picture, Vector3 at, Vector2 size,
                                  int order, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->transform().SetPosition(at);
        auto* sprite = o->AddComponent<SpriteRenderer>();
        sprite->SetSprite(picture);
        sprite->SetSize(size);
        sprite->sortingOrder = order;
        return sprite;
    }

    // The play field as the game scene has it: 8.7 units across, the goal icon at the top
    // left, the board below the top bar, the launcher on the ground with the counter beside it.
    void BuildField() {
        const float s = 8.7f / 2 * 960 / 540;
        GameObject* cam = GameObject::Create("MainCamera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = s;
        camera->backgroundColor = Color::FromBytes(38, 62, 96);
        GameObject::Create(GamePopupLight)->AddComponent<Light2D>();
        Sprite("Sky", "Sprites/Field/Sky", {0, 0, 0}, {8.7f, 2 * s}, -20);
        Sprite("Trees", "Sprites/Field/Trees", {0, -1.5f, 0}, {8.7f, 7.7f}, -19);
        Sprite(Constant::NameTopBorder, "Sprites/Field/TopBorder", {0, s - 1.55f, 0}, {8.7f, 0.7f},
               -5);
        const char* colours[] = {"RED", "YELLOW", "GREEN", "BLUE", "VIOLET", "ORANGE"};
        for (int row = 0; row < 8; ++row) {
            const int count = row % 2 ? 9 : 10;
            for (int col = 0; col < count; ++col) {
                const float x = (static_cast<float>(col) - (count - 1) * 0.5f) * 0.84f;
                const float y = s - 2.1f - static_cast<float>(row) * 0.7275f;
                const int kind = (row / 2 * 3 + col / 2) % 6;
                const std::string picture =
                    std::string((row == 3 && col % 4 == 1) ? "Sprites/Pet/" : "Sprites/Ball/") +
                    colours[kind];
                Sprite("Ball", picture.c_str(), {x, y, 0}, {0.84f, 0.84f}, 10);
            }
        }
        const float ground = -s + 1.2f;
        Sprite("Ground", "Sprites/Field/Ground", {0, ground - 0.4f, 0}, {8.7f, 2.4f}, 5);
        Sprite("Base", "Sprites/Launcher/Base", {0, ground + 0.5f, 0}, {2.0f, 1.25f}, 6);
        Sprite("Wheel", "Sprites/Launcher/Wheel", {0, ground + 1.05f, 0}, {1.7f, 1.7f}, 7);
        Sprite("Loaded", "Sprites/Ball/BLUE", {0, ground + 1.55f, 0}, {0.84f, 0.84f}, 11);
        Sprite("Target_Icon", "Sprites/UI/GoalIcon", {-3.35f, s - 0.78f, 0}, {0.9f, 0.9f}, 40);
        GameObject* counter = GameObject::Create("BallCounter");
        counter->transform().SetPosition({-1.9f, ground + 0.45f, 0});
        auto* mesh = counter->AddComponent<TextMesh>();
        mesh->characterSize = 0.55f;
        mesh->bold = true;
        mesh->outline = Color(0, 0, 0, 0.8f);
        mesh->sortingOrder = 30;
        counter->AddComponent<BallCounter>();
        RegisterHudTemplates();
        GameObject::Instantiate(Hud::TemplatePath);
    }

    // The window sleeps while its frames look the same, so waits are in real seconds.
    std::filesystem::path Take(const char* name, double afterSeconds = 0) {
        window_.RunFor(afterSeconds);
        const auto file = folder_ / (std::string(name) + ".png");
        EXPECT_EQ(window_.Run(1, file.string()), 0) << name;
        return file;
    }
    void Run(double seconds) { window_.RunFor(seconds); }

    static constexpr const char* GamePopupLight = "Light";
    TempDir out_;
    std::filesystem::path folder_;
    WindowedEngine window_;
};

TEST_F(HudScreenshotTest, TopBarGoalStripLightShowAndPagesAreDrawn) {
    ASSERT_TRUE(window_.Ok());
    LevelRuntime& level = StartLevel({60, 150, 300}, 4, 30);
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 12);
    BuildField();
    EngineProxy::ShowUI(Constant::TargetStrip);
    {
        // The window runs on the real clock: on a busy machine 30 frames can outlast the strip's
        // 2 s, so the picture is taken once its sweep has ended.
        GameObject* strip = Hud::FindBelow(*GameObject::Find(Hud::NameRoot), Constant::TargetStrip);
        ASSERT_NE(strip, nullptr);
        window_.Run(2);
        window_.RunUntil([&] { return !strip->GetComponent<ClipAnimation>()->IsPlaying(); }, 5);
        Shot opening(Take("hud-opening"));
        ASSERT_TRUE(opening.Ok());
        // The goal strip's ribbon across the middle of the upper field.
        EXPECT_GT(opening.Count(60, 330, 480, 420, [](Rgb p) { return p.r > 190 && p.g < 90; }),
                  8000);
        // Nothing scored: no gold in the bar.
        EXPECT_LT(opening.Count(210, 46, 500, 68, Gold), 200);
    }

    // Mid-play: two shots scored, a pet rescued, balls fired.
    level.PlayerData().AddSeries();
    level.PlayerData().CalculateScore(9);
    level.PlayerData().CalculateScore(9);
    level.Target()->AddCount();
    for (int i = 0; i < 6; ++i)
        level.PlayerData().LostSurplusBall();
    Run(2.5);  // past the goal strip's close
    {
        Shot playing(Take("hud-playing", 0.03));
        ASSERT_TRUE(playing.Ok());
        // 216 of 300: the bar's fill reaches most of the way across.
        EXPECT_GT(playing.Count(215, 48, 400, 66, Gold), 1200);
        EXPECT_LT(playing.Count(455, 50, 480, 64, Gold), 60);
        // The first two star markers are lit.
        EXPECT_GT(playing.Count(255, 41, 290, 74, Gold), 150);
        EXPECT_GT(playing.Count(340, 41, 372, 74, Gold), 150);
        // The goal counter's "1/4" beside the icon.
        EXPECT_GT(playing.Count(95, 34, 170, 64, Bright), 60);
    }

    EngineProxy::PopupEffect(PopupType::Nice);
    level.SwitchState(GameState::Result);
    {
        // Once the word has popped in, well inside the half second of the show whatever the
        // frame rate.
        const float start = Time::GameTime();
        window_.RunUntil([&] { return Time::GameTime() - start >= 0.12f; }, 5);
        Shot nice(Take("hud-nice"));
        ASSERT_TRUE(nice.Ok());
        // The field under the show's light (green, yellow or blue: one channel is put out),
        // and the word of the show over it.
        const auto tinted = [](Rgb p) {
            return std::min({p.r, p.g, p.b}) < 8 && std::max({p.r, p.g, p.b}) > 60;
        };
        EXPECT_GT(nice.Count(0, 600, 540, 700, tinted), 40000);
        EXPECT_GT(nice.Count(150, 360, 390, 450, [](Rgb p) { return p.r > 220 && p.g > 200; }),
                  800);
    }

    Run(0.7);
    level.SwitchState(GameState::Failure);
    EngineProxy::ShowUI(Constant::ReliveStrip);
    Take("hud-relive", 0.5);
    EngineProxy::HideUI(Constant::ReliveStrip);
    if (std::getenv("ROOST_HUD_SHOTS")) {
        EngineProxy::ShowUI(Constant::FailurePage);
        Take("hud-failure", 0.5);
        Hud::FindBelow(*GameObject::Find(Hud::NameRoot), Constant::FailurePage)->SetActive(false);
    }
    level.SwitchState(GameState::Success);
    EngineProxy::ShowUI(Constant::SuccessPage);
    {
        Shot success(Take("hud-success", 0.5));
        ASSERT_TRUE(success.Ok());
        // The panel's paper card in the middle of the screen.
        EXPECT_GT(success.Count(150, 420, 390, 520, [](Rgb p) { return p.r > 200 && p.b > 150; }),
                  10000);
    }
    // The two earned stars have come up by 1.5 s, the third stays empty.
    {
        Shot stars(Take("hud-success-stars", 1.2));
        ASSERT_TRUE(stars.Ok());
        EXPECT_GT(stars.Count(120, 380, 420, 480, Gold), 1500);
    }
}

}  // namespace
}  // namespace hudfix
