// What the world renderer puts on screen, read back from the headless draw records: sprites by
// sorting order then creation order, placed and sized through the main camera, flipped, tinted
// and lit; world text; particle bursts.
#include <SDL_image.h>

#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WorldRenderer.h"
#include "tests/testkit/TestKit.h"

namespace {

// Writes a small PNG of one colour, as the art tools would.
void WritePng(const std::filesystem::path& file, int w, int h) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

class WorldRendererTest : public EngineTest {
protected:
    WorldRendererTest() {
        previousRoots_ = AssetStore::Instance().Roots();
        AssetStore::Instance().SetRoots({assets_.Path()});
        WritePng(assets_.Path() / "Ball/Red.png", 100, 100);
        WritePng(assets_.Path() / "Wall.png", 50, 200);
        // 720 x 1280 screen, half height 5 units: 128 pixels a unit, origin at the centre.
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera_ = cam->AddComponent<Camera>();
        camera_->orthographicSize = 5;
    }
    ~WorldRendererTest() override { AssetStore::Instance().SetRoots(previousRoots_); }

    SpriteRenderer* Sprite(const std::string& name, Vector3 at, const std::string& picture,
                           int order = 0) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(picture);
        s->sortingOrder = order;
        return s;
    }

    const std::vector<DrawRecord>& Frame() {
        Runner().RunFrames(1);
        return GetEngine().GetModule<HeadlessBackend>()->GetGraphics().Records();
    }

    std::vector<std::string> DrawnNames() {
        std::vector<std::string> names;
        for (const DrawRecord& r : Frame())
            names.push_back(r.what);
        return names;
    }

    TempDir assets_;
    std::vector<std::filesystem::path> previousRoots_;
    Camera* camera_ = nullptr;
};

TEST_F(WorldRendererTest, DrawsBySortingOrderThenCreationOrder) {
    Sprite("a", {}, "Wall", 5);
    Sprite("b", {}, "Ball/Red", 0);
    SpriteRenderer* hidden = Sprite("c", {}, "Wall", -1);
    Sprite("d", {}, "Ball/Red", 5);
    Sprite("e", {}, "Wall", 0);
    EXPECT_EQ(DrawnNames(),
              (std::vector<std::string>{"Wall", "Ball/Red", "Wall", "Wall", "Ball/Red"}));

    // Disabled renderers and inactive objects are skipped; raising an order moves it to the top.
    hidden->SetEnabled(false);
    GameObject::Find("a")->SetActive(false);
    GameObject::Find("b")->GetComponent<SpriteRenderer>()->sortingOrder = 20;
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Wall", "Ball/Red", "Ball/Red"}));
    EXPECT_EQ(GetEngine().GetModule<WorldRenderer>()->DrawnLastFrame(), 3);
}

TEST_F(WorldRendererTest, PlacesAndSizesSpritesThroughTheMainCamera) {
    SpriteRenderer* ball = Sprite("ball", {1, 2, 0}, "Ball/Red");
    const auto& r = Frame();
    ASSERT_EQ(r.size(), 1u);
    // 100 pixels of picture is one unit, 128 window pixels; y grows downward on the window.
    EXPECT_EQ(r[0].box, (Rect{360 + 128 - 64, 640 - 256 - 64, 128, 128}));
    EXPECT_FLOAT_EQ(r[0].rotation, 0);

    // A drawn size replaces the picture's own; the object's scale and rotation apply on top, and
    // the camera's position shifts the view.
    ball->SetSize({1.5f, 4});
    ball->transform().SetLocalScale(Vector3{2, 0.5f, 1});
    ball->transform().SetRotation(30);
    camera_->transform().SetPosition({1, 0, -10});
    const auto& moved = Frame();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].box, (Rect{360 - 192, 640 - 256 - 128, 384, 256}));
    EXPECT_FLOAT_EQ(moved[0].rotation,
                    -30);  // counter-clockwise in the world is clockwise negative

    // Off screen nothing is submitted.
    ball->transform().SetPosition({40, 0, 0});
    EXPECT_TRUE(Frame().empty());
}

TEST_F(WorldRendererTest, FlipsByFlagOrByNegativeScale) {
    struct Case {
        bool flipX, flipY;
        Vector3 scale;
        bool expectX, expectY;
    } cases[] = {
        {false, false, {1, 1, 1}, false, false}, {true, false, {1, 1, 1}, true, false},
        {false, true, {1, 1, 1}, false, true},   {false, false, {-1, 1, 1}, true, false},
        {true, false, {-1, 1, 1}, false, false},  // two mirrors cancel
    };
    SpriteRenderer* s = Sprite("s", {}, "Ball/Red");
    for (const Case& c : cases) {
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        s->transform().SetLocalScale(c.scale);
        const auto& r = Frame();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].options.flipX, c.expectX);
        EXPECT_EQ(r[0].options.flipY, c.expectY);
        EXPECT_FLOAT_EQ(r[0].box.width, 128);
    }
}

TEST_F(WorldRendererTest, LightTintsSpritesAndAddsWhatGoesAboveOne) {
    SpriteRenderer* s = Sprite("s", {}, "Ball/Red");
    s->color = Color(0.5f, 1, 1, 0.8f);
    GameObject* lamp = GameObject::Create("Light");
    auto* light = lamp->AddComponent<Light2D>();

    // The shows of a Nice shot: green at intensity 2, then yellow, then white at 1.
    light->color = Color(0, 1, 0);
    light->intensity = 2;
    auto r = Frame();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].color, Color(0, 1, 0, 0.8f));
    EXPECT_FALSE(r[0].options.additive);
    EXPECT_EQ(r[1].color, Color(0, 1, 0, 0.8f));  // the second unit of green, added on top
    EXPECT_TRUE(r[1].options.additive);

    light->color = Color(1, 0.5f, 0.25f);
    light->intensity = 1;
    r = Frame();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].color, Color(0.5f, 0.5f, 0.25f, 0.8f));

    // Without an active light the sprite shows its own colours; text is never lit.
    lamp->SetActive(false);
    GameObject* label = GameObject::Create("Counter");
    auto* text = label->AddComponent<TextMesh>();
    text->text = "12";
    text->color = Color(1, 1, 0);
    r = Frame();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].color, s->color);
    lamp->SetActive(true);
    r = Frame();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].kind, DrawRecord::Kind::Text);
    EXPECT_EQ(r[1].color, Color(1, 1, 0));
}

TEST_F(WorldRendererTest, TextMeshSitsOnItsAnchorAndScalesWithItsObject) {
    GameObject* o = GameObject::Create("Balls");
    o->transform().SetPosition({0, -2, 0});
    auto* mesh = o->AddComponent<TextMesh>();
    mesh->text = "25";
    mesh->characterSize = 0.5f;  // 64 window pixels a line
    struct Case {
        TextAlign anchor;
        float x, y;  // top left of the text's box
    } cases[] = {
        {TextAlign::MiddleCenter, 360 - 70.4f / 2, 896 - 32},
        {TextAlign::UpperLeft, 360, 896},
        {TextAlign::LowerRight, 360 - 70.4f, 896 - 64},
    };
    for (const Case& c : cases) {
        mesh->anchor = c.anchor;
        const auto& r = Frame();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].what, "25");
        EXPECT_NEAR(r[0].box.x, c.x, 1e-3) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r[0].box.y, c.y, 1e-3) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r[0].box.height, 64, 1e-3);
    }
    // Text shrunk below a pixel a line cannot be read and is not submitted.
    o->transform().SetLocalScale(0.01f);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(WorldRendererTest, NothingIsDrawnWithoutAMainCameraAndMissingPicturesAreReportedOnce) {
    Sprite("ghost", {}, "Ball/Missing");
    Frame();
    Frame();
    int errors = 0;
    for (const auto& l : log_.Lines())
        errors += l.message.find("Ball/Missing") != std::string::npos;
    EXPECT_EQ(errors, 1);

    Sprite("ball", {}, "Ball/Red");
    EXPECT_EQ(Frame().size(), 1u);
    camera_->gameObject().SetTag("Untagged");
    EXPECT_TRUE(Frame().empty());
}

TEST_F(WorldRendererTest, ParticleBurstFliesFallsFadesAndEnds) {
    GameObject* o = GameObject::Create("Sparks");
    auto* burst = o->AddComponent<ParticleBurst>();
    burst->playOnEnable = false;
    burst->count = 10;
    burst->lifetime = 0.5f;
    burst->speedMin = burst->speedMax = 0;  // they only fall
    burst->gravity = 4;
    burst->startSize = 0.5f;
    burst->endSize = 0.25f;
    Runner().RunFrames(1);
    EXPECT_FALSE(burst->IsAlive());

    burst->Play();
    EXPECT_EQ(burst->ParticleCount(), 10);
    Runner().RunSeconds(0.25);
    const auto& r = Frame();
    ASSERT_EQ(r.size(), 10u);
    for (const DrawRecord& d : r) {
        EXPECT_EQ(d.what, "ParticleDot");
        // About 0.27 s of fall at 4 units/s^2: y = -0.5 g t^2, about 0.15 units below the start.
        EXPECT_GT(d.box.y + d.box.height / 2, 640 + 0.1f * 128);
        EXPECT_LT(d.box.width, 0.5f * 128);  // shrinking
        EXPECT_LT(d.color.a, 0.5f);          // more than half faded
        EXPECT_GT(d.color.a, 0.3f);
    }
    Runner().RunSeconds(0.3);
    EXPECT_FALSE(burst->IsAlive());
    EXPECT_TRUE(Frame().empty());

    // Enabling a burst that plays on enable throws out a new burst each time.
    burst->playOnEnable = true;
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(burst->ParticleCount(), 10);

    // Without drawing nobody sees sparks: none are thrown.
    burst->Clear();
    Runner().SetDrawing(false);
    burst->Play();
    EXPECT_FALSE(burst->IsAlive());
    Runner().SetDrawing(true);
}

TEST_F(WorldRendererTest, ASeededBurstThrowsTheSameSparksWithAnyStandardLibrary) {
    // The burst draws its sparks from the engine's own stream, whose numbers a seed fixes on
    // every platform (the standard library's distributions differ between libraries).
    auto throwSparks = [&](uint32_t seed) {
        auto* burst = GameObject::Create("Sparks")->AddComponent<ParticleBurst>();
        burst->playOnEnable = false;
        burst->count = 4;
        burst->direction = 90;
        burst->spread = 360;
        burst->speedMin = 1;
        burst->speedMax = 3;
        burst->gravity = 0;
        burst->lifetime = 10;
        burst->SetSeed(seed);
        burst->Play();
        std::vector<Vector2> centres;
        for (const DrawRecord& d : Frame())
            centres.push_back({d.box.x + d.box.width / 2, d.box.y + d.box.height / 2});
        GameObject::Destroy(&burst->gameObject());
        Runner().RunFrames(1);
        return centres;
    };
    const std::vector<Vector2> sparks = throwSparks(7);
    ASSERT_EQ(sparks.size(), 4u);
    EXPECT_EQ(throwSparks(7), sparks);
    EXPECT_NE(throwSparks(8), sparks);
    // Each spark flew one frame along the angle and at the speed the stream drew for it.
    RandomStream stream(7);
    const float dt = Runner().FrameSeconds();
    for (const Vector2& at : sparks) {
        const float angle = (90 + (stream.Value() - 0.5f) * 360) * Mathf::Deg2Rad;
        const float speed = 1 + 2 * stream.Value();
        stream.Value();  // the spin
        EXPECT_NEAR(at.x, 360 + std::cos(angle) * speed * dt * 128, 0.01f);
        EXPECT_NEAR(at.y, 640 - std::sin(angle) * speed * dt * 128, 0.01f);
    }
}

TEST_F(WorldRendererTest, PicturesLoadTheirSizeHeadless) {
    auto texture = AssetStore::Instance().Load<Texture>("Wall");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 50);
    EXPECT_EQ(texture->Height(), 200);
    std::ofstream(assets_.Path() / "Broken.png") << "not a picture";
    EXPECT_FALSE(AssetStore::Instance().Load<Texture>("Broken"));
    EXPECT_TRUE(log_.Contains("Picture \"Broken\" could not be decoded", LogType::Error));
}

}  // namespace
