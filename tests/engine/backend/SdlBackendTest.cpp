// The window backend, run on SDL's dummy video driver (software drawing, no display): a known
// scene goes through the real frame loop and its screenshot shows sprites, text and the light
// where they must be.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "engine/animation/ClipAnimation.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/WindowShape.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SdlGraphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/testkit/TestKit.h"

namespace {

struct Pixel {
    int r, g, b;
};

// Reads a pixel of a PNG file.
class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (loaded) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool Ok() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    Pixel At(int x, int y) const {
        const uint8_t* p =
            static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels brighter than `level` on every channel within a rectangle.
    int Bright(int x0, int y0, int x1, int y1, int level) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Pixel p = At(x, y);
                n += p.r > level && p.g > level && p.b > level;
            }
        }
        return n;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

void ExpectNear(Pixel got, Pixel want, const char* what) {
    // The software renderer may differ from the GPU path by a few levels a channel.
    constexpr int tolerance = 6;
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class SdlBackendTest : public EngineTest {
protected:
    SdlBackendTest() {
        previousRoots_ = AssetStore::Instance().Roots();
        AssetStore::Instance().SetRoots({assets_.Path()});
        SDL_Surface* white =
            SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        IMG_SavePNG(white, (assets_.Path() / "White.png").c_str());
        SDL_FreeSurface(white);

        std::string error;
        backend_ = SdlBackend::Open(WindowOptions{}, error);
        EXPECT_TRUE(backend_) << error;
        if (!backend_) return;
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_, BackendKind::Window, SdlMixer::Open());
        backend_->Attach(*engine_);
    }
    ~SdlBackendTest() override {
        engine_.reset();
        backend_.reset();
        AssetStore::Instance().SetRoots(previousRoots_);
    }

    // 540 x 960 window, 100 pixels a unit: world (0, 0) is window pixel (270, 480).
    void BuildScene() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 4.8f;
        camera->backgroundColor = Color::FromBytes(20, 30, 40);

        auto sprite = [](const char* name, Vector3 at, Color tint) {
            GameObject* o = GameObject::Create(name);
            o->transform().SetPosition(at);
            auto* s = o->AddComponent<SpriteRenderer>();
            s->SetSprite("White");
            s->color = tint;
            return s;
        };
        sprite("Red", {-1.5f, 2, 0}, Color(1, 0, 0));
        sprite("Grey", {1.5f, 2, 0}, Color(0.4f, 0.4f, 0.4f));
        // Drawn later at the same place: the higher sorting order covers the lower.
        sprite("Under", {0, -0.5f, 0}, Color(0, 0, 1))->sortingOrder = 1;
        sprite("Over", {0, -0.5f, 0}, Color(0, 1, 0))->sortingOrder = 0;

        auto* light = GameObject::Create("Light")->AddComponent<Light2D>();
        light->color = Color(0.5f, 1, 1);
        light->intensity = 2;

        GameObject* label = GameObject::Create("Label");
        label->transform().SetPosition({0, -2.5f, 0});
        auto* text = label->AddComponent<TextMesh>();
        text->text = "Roost 小鸟";
        text->characterSize = 0.6f;
    }

    TempDir assets_;
    TempDir out_;
    std::vector<std::filesystem::path> previousRoots_;
    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SdlBackendTest, ScreenshotShowsTheSceneLitAndSorted) {
    ASSERT_TRUE(backend_);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    BuildScene();
    const auto file = out_.Path() / "scene.png";
    ASSERT_EQ(backend_->Run(*engine_, 3, file.string()), 0);
    Picture shot(file);
    ASSERT_TRUE(shot.Ok());
    ASSERT_EQ(shot.Width(), 540);
    ASSERT_EQ(shot.Height(), 960);

    ExpectNear(shot.At(10, 10), {20, 30, 40}, "background");
    // Light (0.5, 1, 1) at intensity 2 is (1, 2, 2): red stays red, grey 0.4 becomes (0.4, 0.8,
    // 0.8).
    ExpectNear(shot.At(120, 280), {255, 0, 0}, "red sprite");
    ExpectNear(shot.At(420, 280), {102, 204, 204}, "grey sprite, brightened");
    ExpectNear(shot.At(270, 530), {0, 0, 255}, "sorting order 1 over order 0");
    ExpectNear(shot.At(200, 280), {20, 30, 40}, "between the sprites");

    // The text (unlit, white) is centred on y = 730 and holds both its scripts: Latin on the
    // left half, the Chinese characters on the right.
    EXPECT_GT(shot.Bright(100, 700, 270, 760, 200), 150) << "Latin part of the text";
    EXPECT_GT(shot.Bright(300, 700, 440, 760, 200), 150) << "Chinese part of the text";
    EXPECT_EQ(shot.Bright(0, 600, 540, 680, 200), 0) << "nothing bright above the text";
}

TEST_F(SdlBackendTest, ChineseJapaneseAndKoreanDrawWithTheirOwnFace) {
    ASSERT_TRUE(backend_);
    SdlGraphics& g = backend_->GetGraphics();
    TextStyle style;
    style.size = 50;
    // Noto CJK glyphs are about a full em (0.8 of the line) wide; the missing-glyph box of the
    // Latin face is 0.6 em.
    for (const char* text : {"你好", "こん", "안녕"}) {
        const float width = g.MeasureText(text, style).x;
        EXPECT_GT(width, 2 * 0.8f * 50 * 0.88f) << text;
        EXPECT_LT(width, 2 * 0.8f * 50 * 1.05f) << text;
    }
    EXPECT_LT(g.MeasureText("ii", style).x, 40);
    // Wrapping follows the box: two lines of the same height.
    style.wrap = true;
    Vector2 wrapped = g.MeasureText("gold for free", style, 150);
    EXPECT_LE(wrapped.x, 150);
    EXPECT_FLOAT_EQ(wrapped.y, 100);
}

TEST_F(SdlBackendTest, AccentsAndSymbolsAreMeasuredAndDrawnAsUtf8) {
    ASSERT_TRUE(backend_);
    SdlGraphics& g = backend_->GetGraphics();
    TextStyle style;
    style.size = 50;
    // Read as Latin-1, the bytes of "·" would be the two letters "Â·", those of "é" "Ã©": at
    // least one more letter than the real glyph.
    for (auto [glyph, misread] : {std::pair{"·", "Â·"}, {"é", "Ã©"}, {"…", "â€¦"}}) {
        const float one = g.MeasureText(glyph, style).x;
        EXPECT_GT(one, 0) << glyph;
        EXPECT_LT(one, g.MeasureText(misread, style).x - 10) << glyph;
    }
    // The banner's separator: one dot, its own width, between the words.
    EXPECT_NEAR(g.MeasureText("Ad · SlotAds", style).x,
                g.MeasureText("Ad  SlotAds", style).x + g.MeasureText("·", style).x, 3);
    g.DrawText("Ad · SlotAds", {0, 0, 400, 60}, style);
    EXPECT_EQ(g.CachedTextCount(), 1u);
}

TEST_F(SdlBackendTest, TextTexturesAreReusedAndLetGoWhenIdle) {
    ASSERT_TRUE(backend_);
    SdlGraphics& g = backend_->GetGraphics();
    TextStyle style;
    g.DrawText("Level 1", {0, 0, 200, 40}, style);
    g.DrawText("Level 1", {0, 50, 200, 40}, style);
    EXPECT_EQ(g.CachedTextCount(), 1u);
    for (int i = 0; i < 300; ++i)
        g.DrawText(std::to_string(i), {0, 0, 200, 40}, style);
    EXPECT_EQ(g.CachedTextCount(), 301u);
    for (int frame = 0; frame < 130; ++frame) {
        g.DrawText("Level 1", {0, 0, 200, 40}, style);  // stays in use
        g.EndFrame();
    }
    EXPECT_EQ(g.CachedTextCount(), 1u);
}

TEST_F(SdlBackendTest, EveryWindowShapeKeepsTheFramesShapeInTheMiddle) {
    ASSERT_TRUE(backend_);
    struct Case {
        int width, height;
        Rect frame;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},
        {600, 800, {75, 0, 450, 800}},      // wider than the game: bars left and right
        {900, 700, {253, 0, 394, 700}},     // landscape
        {300, 500, {0, 0, 360, 640}},       // below the smallest window: the smallest
        {1280, 1024, {352, 0, 576, 1024}},  // a full screen of 5:4
        {540, 1200, {0, 120, 540, 960}},    // taller: bars above and below
        {540, 960, {0, 0, 540, 960}},       // and back, after all the switches
    };
    for (const Case& c : cases) {
        backend_->SetWindowSize(c.width, c.height);
        backend_->RunFrame(*engine_);
        const Rect frame = backend_->FrameArea();
        EXPECT_EQ(frame.x, c.frame.x) << c.width << "x" << c.height;
        EXPECT_EQ(frame.y, c.frame.y) << c.width << "x" << c.height;
        EXPECT_EQ(Screen::width(), static_cast<int>(c.frame.width)) << c.width << "x" << c.height;
        EXPECT_EQ(Screen::height(), static_cast<int>(c.frame.height)) << c.width << "x" << c.height;
        EXPECT_EQ(backend_->GetGraphics().Width(), static_cast<int>(c.frame.width));
    }
}

TEST_F(SdlBackendTest, BarsStayBlackAndTheSceneFillsTheFrame) {
    ASSERT_TRUE(backend_);
    BuildScene();
    backend_->SetWindowSize(1080, 960);  // the frame is 540 x 960 from x = 270
    const auto file = out_.Path() / "wide.png";
    ASSERT_EQ(backend_->Run(*engine_, 3, file.string()), 0);
    Picture shot(file);
    ASSERT_TRUE(shot.Ok());
    ASSERT_EQ(shot.Width(), 1080);
    ExpectNear(shot.At(100, 480), {0, 0, 0}, "bar on the left");
    ExpectNear(shot.At(980, 480), {0, 0, 0}, "bar on the right");
    ExpectNear(shot.At(270 + 10, 10), {20, 30, 40}, "background inside the frame");
    ExpectNear(shot.At(270 + 120, 280), {255, 0, 0}, "red sprite where the narrow window has it");
}

TEST_F(SdlBackendTest, WindowEventsReachInputAsScreenPoints) {
    ASSERT_TRUE(backend_);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    SDL_PushEvent(&e);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 960 - 200, 0));  // origin at the bottom left

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 720));
}

// Records the pause notices it is given.
class PauseRecorder : public Component {
public:
    std::vector<bool> notices;
    void OnApplicationPause(bool paused) override { notices.push_back(paused); }
};

TEST_F(SdlBackendTest, TheGamePausesWhileTheWindowIsInTheBackground) {
    ASSERT_TRUE(backend_);
    auto* recorder = GameObject::Create("Recorder")->AddComponent<PauseRecorder>();
    backend_->RunFrame(*engine_);
    auto windowEvent = [&](Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(backend_->Window());
        e.window.event = kind;
        SDL_PushEvent(&e);
        backend_->RunFrame(*engine_);
    };
    const int64_t before = Time::FrameCount();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(backend_->InBackground());
    EXPECT_EQ(Time::FrameCount(), before) << "no frame runs in the background";
    // Minimised as well, then restored while still without the focus: still paused, told once.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(backend_->InBackground());
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(backend_->InBackground());
    EXPECT_EQ(Time::FrameCount(), before + 1);
    EXPECT_EQ(recorder->notices, (std::vector<bool>{true, false}));
}

TEST_F(SdlBackendTest, OnThePhonePlatformsTheMouseIsAFinger) {
    ASSERT_TRUE(backend_);
    Application::SetPlatform(RuntimePlatform::Android);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    SDL_PushEvent(&e);
    backend_->RunFrame(*engine_);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 760));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 150;
    e.motion.y = 200;
    e.motion.state = SDL_BUTTON_LMASK;
    SDL_PushEvent(&e);
    backend_->RunFrame(*engine_);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(50, 0));

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 150;
    e.button.y = 200;
    SDL_PushEvent(&e);
    backend_->RunFrame(*engine_);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Application::SetPlatform(RuntimePlatform::Desktop);
}

class PressCounter : public Component {
public:
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

TEST_F(SdlBackendTest, AClickInTheWindowPressesTheButtonUnderIt) {
    ASSERT_TRUE(backend_);
    BuildScene();
    GameObject* button = GameObject::Create("Button");
    button->transform().SetPosition({0, -4, 0});  // window pixels (150..390, 840..920)
    button->AddComponent<BoxCollider2D>()->SetSize({2.4f, 0.8f});
    auto* counter = button->AddComponent<PressCounter>();
    backend_->RunFrame(*engine_);

    auto click = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        for (int i = 0; i < 3; ++i)
            backend_->RunFrame(*engine_);
    };
    click(270, 880);
    EXPECT_EQ(counter->presses, 1);
    click(380, 845);
    EXPECT_EQ(counter->presses, 2);
    click(270, 800);  // above it
    EXPECT_EQ(counter->presses, 2);
}

TEST_F(SdlBackendTest, AClickBesideABarLandsInTheFrame) {
    ASSERT_TRUE(backend_);
    BuildScene();
    GameObject* button = GameObject::Create("Button");
    button->transform().SetPosition({0, -4, 0});
    button->AddComponent<BoxCollider2D>()->SetSize({2.4f, 0.8f});
    auto* counter = button->AddComponent<PressCounter>();
    backend_->SetWindowSize(540, 1200);  // 120 pixels of bar above the frame
    backend_->RunFrame(*engine_);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 270;
    e.button.y = 120 + 880;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    for (int i = 0; i < 3; ++i)
        backend_->RunFrame(*engine_);
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(Input::mousePosition(), Vector3(270, 960 - 880, 0));
}

TEST_F(SdlBackendTest, TheWindowComesUpWithTheFirstFrameThatDrawsAnything) {
    ASSERT_TRUE(backend_);
    auto shown = [&] { return (SDL_GetWindowFlags(backend_->Window()) & SDL_WINDOW_SHOWN) != 0; };
    EXPECT_FALSE(shown()) << "opened";
    // The first scene still loading: nothing but the clear colour is drawn, nothing shown.
    for (int i = 0; i < 3; ++i)
        backend_->RunFrame(*engine_);
    EXPECT_FALSE(shown()) << "empty frames";
    EXPECT_FALSE(backend_->LastFramePresented());
    BuildScene();
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(shown()) << "the scene's first frame";
    EXPECT_TRUE(backend_->LastFramePresented());
}

TEST_F(SdlBackendTest, AWindowWithNothingToDrawComesUpAnyway) {
    ASSERT_TRUE(backend_);
    for (int i = 0; i < 60; ++i)
        backend_->RunFrame(*engine_);
    EXPECT_TRUE(SDL_GetWindowFlags(backend_->Window()) & SDL_WINDOW_SHOWN);
}

TEST_F(SdlBackendTest, AStillFrameIsNotPresentedAgain) {
    ASSERT_TRUE(backend_);
    BuildScene();
    for (int i = 0; i < 3; ++i)
        backend_->RunFrame(*engine_);
    SdlGraphics& g = backend_->GetGraphics();
    const uint64_t shown = g.FramesShown();
    for (int i = 0; i < 5; ++i)
        backend_->RunFrame(*engine_);
    EXPECT_EQ(g.FramesShown(), shown) << "nothing moved";
    EXPECT_FALSE(backend_->LastFramePresented());

    GameObject::Find("Red")->transform().SetPosition({-1.4f, 2, 0});
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(backend_->LastFramePresented()) << "a sprite moved";
    GameObject::Find("Red")->GetComponent<SpriteRenderer>()->color = Color(1, 0.5f, 0);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(backend_->LastFramePresented()) << "a tint changed";
    backend_->RunFrame(*engine_);
    EXPECT_FALSE(backend_->LastFramePresented());
    // A screenshot of a still frame is still taken.
    EXPECT_EQ(backend_->Run(*engine_, 1, (out_.Path() / "still.png").string()), 0);
}

TEST_F(SdlBackendTest, DrawingOnlyWhatChangedGivesTheWholeFramesPicture) {
    ASSERT_TRUE(backend_);
    BuildScene();
    // Long enough for the unchanging scene to be kept as one background picture.
    backend_->Run(*engine_, 15, "");
    // Moved over the others and partly over the text: only around it is drawn again.
    GameObject::Find("Red")->transform().SetPosition({0.3f, -0.9f, 0});
    const auto partial = out_.Path() / "partial.png";
    ASSERT_EQ(backend_->Run(*engine_, 1, partial.string()), 0);
    backend_->GetGraphics().RedrawAll();
    const auto whole = out_.Path() / "whole.png";
    ASSERT_EQ(backend_->Run(*engine_, 1, whole.string()), 0);
    Picture a(partial), b(whole);
    ASSERT_TRUE(a.Ok() && b.Ok());
    int different = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Pixel p = a.At(x, y), q = b.At(x, y);
            different += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    }
    EXPECT_EQ(different, 0);
    ExpectNear(a.At(120, 280), {20, 30, 40}, "where the red sprite was");
}

// A picture of squares 8 pixels wide with soft edges: a copy put a pixel off shows at every edge
// of a square.
std::shared_ptr<Texture> Squares() {
    constexpr int side = 64;
    std::vector<uint8_t> rgba(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * side + x) * 4)];
            const bool light = (x / 8 + y / 8) % 2 == 0;
            p[0] = light ? 230 : 20;
            p[1] = static_cast<uint8_t>(y * 4);
            p[2] = light ? 40 : 200;
            p[3] = static_cast<uint8_t>(std::min(255, 40 + 8 * std::min({x, y, 63 - x, 63 - y})));
        }
    }
    return Graphics::Current().CreateTexture(side, side, rgba);
}

// The largest difference of a channel between two pictures, and how many pixels differ.
std::pair<int, int> Difference(const Picture& a, const Picture& b) {
    int different = 0, largest = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const Pixel p = a.At(x, y), q = b.At(x, y);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            different += d > 0;
            largest = std::max(largest, d);
        }
    }
    return {largest, different};
}

// The next frame as drawn now against the same frame with every copy drawn by the renderer itself
// (kept copies off): the largest difference of a channel, and how many pixels differ.
std::pair<int, int> AgainstDirect(SdlBackend& backend, Engine& engine,
                                  const std::filesystem::path& out) {
    const auto ours = out / "ours.png";
    EXPECT_EQ(backend.Run(engine, 1, ours.string()), 0);
    backend.GetGraphics().KeepDrawnCopies(false);
    const auto direct = out / "direct.png";
    EXPECT_EQ(backend.Run(engine, 1, direct.string()), 0);
    Picture a(ours), b(direct);
    if (!a.Ok() || !b.Ok()) {
        ADD_FAILURE() << "a screenshot could not be read";
        return {255, 0};
    }
    return Difference(a, b);
}

// Counts whole seconds from the frames it sees, the way the game's countdowns do, and shows them.
class SecondsCounter : public Component {
public:
    TextMesh* label = nullptr;
    int seconds = 0;
    float gathered = 0;
    void Update() override {
        gathered += Time::DeltaTime();
        if (gathered < 1) return;
        gathered -= 1;
        label->text = std::to_string(++seconds);
    }
};

class Waiter : public Component {
public:
    bool woke = false;
    void Start() override {
        StartTask([](Waiter* self) -> Task {
            co_await WaitForSeconds(0.5f);
            self->woke = true;
        }(this));
    }
};

TEST_F(SdlBackendTest, AStillWindowSleepsYetNothingThatMovesFreezes) {
    ASSERT_TRUE(backend_);
    BuildScene();
    GameObject* counterObject = GameObject::Create("Counter");
    auto* counter = counterObject->AddComponent<SecondsCounter>();
    counter->label = counterObject->AddComponent<TextMesh>();
    counter->label->text = "0";
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    // Frames are counted against the game time they cover, not the wall clock: on a busy
    // machine a slow frame covers a third of a second at most, and the rest is lost.
    struct Run {
        uint64_t frames = 0;
        double gameSeconds = 0;
        bool done = false;
    };
    auto runUntil = [&](const std::function<bool()>& done) {
        Run run;
        const uint64_t frames = static_cast<uint64_t>(Time::FrameCount());
        const double start = Time::GameTime();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!(run.done = done()) && std::chrono::steady_clock::now() < deadline)
            backend_->RunFrame(*engine_);
        run.frames = static_cast<uint64_t>(Time::FrameCount()) - frames;
        run.gameSeconds = Time::GameTime() - start;
        return run;
    };
    // Nothing moves: the loop sleeps (at 60 frames a second a second would take 60), yet the
    // task's wait ends and the count goes on with the seconds.
    const Run still = runUntil([&] { return waiter->woke && counter->seconds >= 1; });
    ASSERT_TRUE(still.done) << "woke " << waiter->woke << ", seconds " << counter->seconds;
    EXPECT_LT(still.frames, 23 * still.gameSeconds) << "the loop slept between changes";
    EXPECT_EQ(counter->seconds, 1);

    // A clip and a burst of particles keep the full frame rate while they play.
    GameObject* slider = GameObject::Create("Slider");
    auto* clip = slider->AddComponent<ClipAnimation>();
    AnimationClip slide("slide");
    slide.SetCurve("", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 5, 0.01f));
    clip->AddClip(std::move(slide));
    clip->Play("slide");
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleBurst>();
    burst->lifetime = 5;
    burst->count = 3;
    const Run moving = runUntil([&] { return clip->CurrentTime() > 0.5f; });
    ASSERT_TRUE(moving.done);
    // Sleeping, half a second would take two or three frames.
    EXPECT_GT(moving.frames, 8 * moving.gameSeconds) << "the frame rate was kept";
    EXPECT_EQ(burst->ParticleCount(), 3);
}

TEST_F(SdlBackendTest, KeptCopiesLookLikeCopiesDrawnEachTime) {
    ASSERT_TRUE(backend_);
    BuildScene();
    // A picture with detail and soft edges, drawn scaled, turned, mirrored, tinted and faded.
    auto picture = Squares();
    struct Look {
        Vector3 at;
        float turn;
        Vector3 scale;
        Color tint;
    } looks[] = {
        {{-2, 3.5f, 0}, 0, {1.37f, 1.37f, 1}, Color::White()},
        {{0, 3.5f, 0}, 30, {0.83f, 0.83f, 1}, Color::White()},
        {{2, 3.5f, 0}, 0, {-1, 1, 1}, Color::White()},
        {{-2, 1, 0}, -75, {1.2f, 0.7f, 1}, Color(0.8f, 0.5f, 0.3f, 0.7f)},
        {{2, 1, 0}, 0, {0.5f, 0.5f, 1}, Color(1, 1, 1, 0.5f)},
    };
    for (const Look& look : looks) {
        GameObject* o = GameObject::Create("Look");
        o->transform().SetPosition(look.at);
        o->transform().SetRotation(look.turn);
        o->transform().SetLocalScale(look.scale);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->SetSprite(picture);
        s->color = look.tint;
        s->sortingOrder = 2;
    }
    SdlGraphics& g = backend_->GetGraphics();
    // Copies are kept once two drawn frames show them the same way.
    backend_->Run(*engine_, 1, "");
    g.RedrawAll();
    const auto kept = out_.Path() / "kept.png";
    ASSERT_EQ(backend_->Run(*engine_, 1, kept.string()), 0);
    EXPECT_GT(g.KeptCopyCount(), 0u);
    g.KeepDrawnCopies(false);
    const auto direct = out_.Path() / "direct.png";
    ASSERT_EQ(backend_->Run(*engine_, 1, direct.string()), 0);
    EXPECT_EQ(g.KeptCopyCount(), 0u);
    Picture a(kept), b(direct);
    ASSERT_TRUE(a.Ok() && b.Ok());
    const auto [largest, different] = Difference(a, b);
    // Put where the renderer puts them (a copy a pixel off would differ by 200 at the squares'
    // edges); a kept picture is rounded twice, so a few levels of a channel may differ.
    EXPECT_LE(largest, 4) << different << " pixels differ";
}

TEST_F(SdlBackendTest, ANewTintIsKeptAtOnceButAFadeKeepsNothing) {
    ASSERT_TRUE(backend_);
    BuildScene();
    GameObject* o = GameObject::Create("Fader");
    o->transform().SetPosition({0, 3, 0});
    o->transform().SetLocalScale(1.37f);
    auto* sprite = o->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Squares());
    sprite->sortingOrder = 2;
    SdlGraphics& g = backend_->GetGraphics();
    // Drawn whole each frame, as while other things move.
    auto frame = [&] {
        g.RedrawAll();
        backend_->Run(*engine_, 1, "");
    };
    for (int i = 0; i < 3; ++i)
        frame();
    // Another colour, as a light show's next step: kept at once (both of the light's passes).
    sprite->color = Color(0.3f, 1, 0.2f);
    frame();
    EXPECT_EQ(g.LastFrameWork().copies.made, 2);
    EXPECT_EQ(g.LastFrameWork().copies.tinted, 0);
    frame();
    EXPECT_EQ(g.LastFrameWork().copies.made, 0);
    const size_t steady = g.KeptCopyCount();
    // Fading for two seconds: each frame's tint is tried once and let go.
    for (int i = 0; i < 120; ++i) {
        sprite->color = Color(1, 1, 1, 1 - static_cast<float>(i) / 130);
        frame();
    }
    EXPECT_LE(g.KeptCopyCount(), steady + 2);
}

TEST_F(SdlBackendTest, ATurningSpriteIsDrawnInOnePassLikeTheRenderersOwn) {
    ASSERT_TRUE(backend_);
    // Bars beside the frame: the frame's pixels start further into the window's.
    backend_->SetWindowSize(700, 960);
    BuildScene();
    GameObject* spinner = GameObject::Create("Spinner");
    spinner->transform().SetPosition({0.4f, 3, 0});
    spinner->transform().SetLocalScale(2.3f);
    auto* sprite = spinner->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Squares());
    sprite->color = Color(1, 0.8f, 0.6f, 0.9f);
    sprite->sortingOrder = 2;
    SdlGraphics& g = backend_->GetGraphics();
    // A new turn every frame: its upright picture is kept once its size has held for a frame.
    for (float degrees : {10.f, 17.f, 24.f}) {
        spinner->transform().SetRotation(degrees);
        backend_->Run(*engine_, 1, "");
    }
    EXPECT_GT(g.KeptCopyCount(), 0u);
    spinner->transform().SetRotation(31);
    const auto [largest, different] = AgainstDirect(*backend_, *engine_, out_.Path());
    // Sampled as SDL's own turning samples; lit, the two passes each round a level their way.
    EXPECT_LE(largest, 6) << different << " pixels differ";
}

TEST_F(SdlBackendTest, ATurningSpriteThatGrowsIsScaledAsItTurns) {
    ASSERT_TRUE(backend_);
    BuildScene();
    GameObject* spinner = GameObject::Create("Spinner");
    spinner->transform().SetPosition({0.4f, 3, 0});
    auto* sprite = spinner->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Squares());
    sprite->color = Color(1, 0.8f, 0.6f, 0.9f);
    sprite->flipX = true;
    sprite->sortingOrder = 2;
    SdlGraphics& g = backend_->GetGraphics();
    // A new size and turn every frame, as a show's rays pop in: nothing to keep.
    for (float step : {0.f, 1.f, 2.f}) {
        spinner->transform().SetRotation(10 + 7 * step);
        spinner->transform().SetLocalScale(1.6f + 0.05f * step);
        backend_->Run(*engine_, 1, "");
    }
    EXPECT_GT(g.LastFrameWork().copies.turned, 0);
    const auto [largest, different] = AgainstDirect(*backend_, *engine_, out_.Path());
    // Sampled once from the picture where the renderer scales first and samples that again, so
    // the squares' hard edges come out a little sharper; one placed or mirrored wrongly would
    // differ by some 200 levels there.
    EXPECT_LE(largest, 64) << different << " pixels differ";
}

TEST_F(SdlBackendTest, TheWindowShapeIsRememberedForTheNextRun) {
    ASSERT_TRUE(backend_);
    engine_.reset();
    backend_.reset();
    WindowOptions options;
    options.rememberShape = true;
    std::string error;
    {
        auto first = SdlBackend::Open(options, error);
        ASSERT_TRUE(first) << error;
        first->SetWindowSize(700, 900);
    }
    auto second = SdlBackend::Open(options, error);
    ASSERT_TRUE(second) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(second->Window(), &w, &h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 900);
    auto stored = WindowShape::Load();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->fullscreen);
}

TEST_F(SdlBackendTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    ASSERT_TRUE(backend_);
    EXPECT_NE(backend_->Run(*engine_, 2, (out_.Path() / "missing" / "dir" / "x.png").string()), 0);
    EXPECT_TRUE(log_.Contains("could not be written", LogType::Error));
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1)
                       : unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SdlBackendOpenTest, NoDisplayIsReportedNotShownOffScreen) {
    struct Case {
        const char* driver;
        bool opens;
    } cases[] = {
        {"no-such-driver", false},
        {nullptr, false},  // no display: SDL would fall back to an invisible window
        {"dummy", true},   // drawing off screen was asked for
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.Set("SDL_VIDEODRIVER", c.driver);
        env.Set("DISPLAY", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        std::string error;
        auto backend = SdlBackend::Open(WindowOptions{}, error);
        EXPECT_EQ(backend != nullptr, c.opens) << (c.driver ? c.driver : "(none)") << ": " << error;
        EXPECT_EQ(error.empty(), c.opens) << error;
    }
}

}  // namespace

namespace {

TEST_F(SdlBackendTest, KeysAndControllerEventsReachInput) {
    ASSERT_TRUE(backend_);
    auto key = [&](SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    // Android's back is Escape; Shift is a key of its own; a held key's repeats add nothing.
    key(SDLK_AC_BACK, true);
    key(SDLK_LSHIFT, true);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_LSHIFT;
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    key(SDLK_AC_BACK, false);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
    // Alt+Enter is the window's full screen, not the game's Enter; the keypad's Enter is.
    key(SDLK_RETURN, true, KMOD_LALT);
    backend_->RunFrame(*engine_);
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    EXPECT_TRUE(backend_->IsFullscreen());
    key(SDLK_RETURN, false);
    key(SDLK_KP_ENTER, true);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));

    // The controller's buttons and sticks, by SDL's mapping.
    auto button = [&](Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 4;
        e.cbutton.button = which;
        SDL_PushEvent(&e);
    };
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.which = 4;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = -32767;
    SDL_PushEvent(&stick);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(Input::GetButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetButton(GamepadButton::DPadLeft));
    EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftX), -1);
    button(SDL_CONTROLLER_BUTTON_A, false);
    button(SDL_CONTROLLER_BUTTON_B, true);
    backend_->RunFrame(*engine_);
    EXPECT_TRUE(Input::GetButtonUp(GamepadButton::A));
    EXPECT_TRUE(Input::GetButtonDown(GamepadButton::B));
}

}  // namespace
