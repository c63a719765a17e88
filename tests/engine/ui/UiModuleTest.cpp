// The toolkit as the engine installs it: canvases reach the headless backend's draw records
// each frame, after the world.
#include <gtest/gtest.h>

#include "engine/backend/HeadlessBackend.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/testkit/TestKit.h"

namespace {

using UiModuleTest = EngineTest;

TEST_F(UiModuleTest, CanvasesDrawOverTheWorldThroughTheInstalledGraphics) {
    auto& graphics = GetEngine().GetModule<HeadlessBackend>()->GetGraphics();
    auto picture = graphics.CreateTexture(2, 2, std::vector<uint8_t>(16, 255));
    picture->SetPath("Picture");

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<SpriteRenderer>()->SetSprite(picture);

    GameObject* canvas = GameObject::Create("HUD");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* heart = GameObject::Create("Heart", canvas);
    auto* rt = heart->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1}, {0, 1});
    rt->sizeDelta = {90, 90};
    auto* image = heart->AddComponent<Image>();
    image->sprite = picture;
    image->color = Color::FromBytes(206, 3, 15);

    GameObject* missing = GameObject::Create("Missing", canvas);
    missing->AddComponent<RectTransform>();
    missing->AddComponent<Image>()->SetSprite("Sprites/UI/NoSuchPicture");
    EXPECT_TRUE(log_.Contains("NoSuchPicture"));

    Runner().RunFrames(1);
    const auto& records = graphics.Records();
    ASSERT_GE(records.size(), 3u);
    // The default screen is 720 x 1280: two thirds of a pixel per canvas unit.
    const DrawRecord& last = records[records.size() - 2];
    EXPECT_EQ(records.front().what, "Picture");  // the ball, drawn by the world first
    EXPECT_EQ(last.what, "Picture");
    EXPECT_EQ(last.color, Color::FromBytes(206, 3, 15));
    EXPECT_NEAR(last.box.x, 0, 1e-3f);
    EXPECT_NEAR(last.box.width, 60, 1e-3f);
    EXPECT_EQ(records.back().kind, DrawRecord::Kind::Rect);  // no picture: a plain panel
}

}  // namespace
