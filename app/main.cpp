// Roost: the game's entry point. Reads the command line, prepares the data folder, opens the
// window (or runs headless) and runs the frame loop until the player quits.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/GameScene.h"
#include "game/shell/LaunchOptions.h"
#include "tools/autoplay/RunAutoplay.h"

namespace {

void ApplyOptions(const LaunchOptions& o) {
    if (!o.dataDir.empty()) Application::SetPersistentDataPath(o.dataDir);
    if (!o.language.empty()) Application::SetSystemLanguage(Application::ParseLanguage(o.language));
    if (o.platform == "android") Application::SetPlatform(RuntimePlatform::Android);
    if (o.platform == "ios") Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    if (o.seed) Random::InitState(static_cast<int>(*o.seed));
}

// ---- The test scene, shown until the game's own scenes take over the start-up. ----

// A glossy ball: a disc lit from the upper left, white so that a tint gives its colour.
std::shared_ptr<Texture> MakeBallPicture() {
    constexpr int N = 96;
    std::vector<uint8_t> rgba(N * N * 4);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / N * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / N * 2 - 1;
            const float d = std::sqrt(u * u + v * v);
            const float edge = std::clamp((1 - d) * N * 0.5f, 0.f, 1.f);
            const float shade = 0.55f + 0.45f * std::clamp(1 - d * d, 0.f, 1.f);
            const float hx = u + 0.35f, hy = v + 0.4f;
            const float highlight = std::clamp(1 - std::sqrt(hx * hx + hy * hy) * 3.2f, 0.f, 1.f);
            const float rim = d > 0.9f ? 0.8f : 1.f;
            const float level = std::min(1.f, shade * rim + highlight * 0.8f);
            uint8_t* p = &rgba[static_cast<size_t>((y * N + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(level * 255));
            p[3] = static_cast<uint8_t>(std::lround(edge * 255));
        }
    }
    auto t = Graphics::Current().CreateTexture(N, N, rgba);
    if (t) t->SetPath("TestScene/Ball");
    return t;
}

// A rounded slab for the button, lighter at the top.
std::shared_ptr<Texture> MakeButtonPicture() {
    constexpr int W = 240, H = 80, R = 28;
    std::vector<uint8_t> rgba(W * H * 4);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float cx = std::clamp(static_cast<float>(x) + 0.5f, float(R), float(W - R));
            const float cy = std::clamp(static_cast<float>(y) + 0.5f, float(R), float(H - R));
            const float dx = static_cast<float>(x) + 0.5f - cx,
                        dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float edge = std::clamp(R - d, 0.f, 1.f);
            const float level = 1 - 0.25f * static_cast<float>(y) / H;
            uint8_t* p = &rgba[static_cast<size_t>((y * W + x) * 4)];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(level * 255));
            p[3] = static_cast<uint8_t>(std::lround(edge * 255));
        }
    }
    auto t = Graphics::Current().CreateTexture(W, H, rgba);
    if (t) t->SetPath("TestScene/Button");
    return t;
}

// Counts clicks, flashes the light like a good shot does and throws sparks.
class TestButton : public Component {
public:
    Text* label = nullptr;
    Image* face = nullptr;
    Light2D* light = nullptr;
    ParticleBurst* sparks = nullptr;

    void Start() override {
        clicked_ = GetComponent<Button>()->onClick.Connect([this] { Clicked(); });
    }

private:
    void Clicked() {
        ++clicks_;
        label->text = clicks_ == 1 ? "Tapped once" : "Tapped " + std::to_string(clicks_) + " times";
        if (sparks) sparks->Play();
        StopAllTasks();
        StartTask(Flash());
    }

    Task Flash() {
        face->color = Color(1, 0.85f, 0.3f);
        light->color = Color(0, 1, 0);
        light->intensity = 2;
        co_await WaitForSeconds(0.2f);
        light->color = Color(1, 0.9215686f, 0.0156863f);
        co_await WaitForSeconds(0.1f);
        light->color = Color(0, 0, 1);
        co_await WaitForSeconds(0.2f);
        light->color = Color::White();
        light->intensity = 1;
        face->color = Color(0.35f, 0.75f, 1);
    }

    int clicks_ = 0;
    Connection clicked_;
};

// Gently bobs a ball so the window shows it is running.
class Bob : public Component {
public:
    float phase = 0;
    void Update() override {
        Vector3 p = transform().LocalPosition();
        p.y = base_ + 0.06f * std::sin(Time::GameTime() * 2.5f + phase);
        transform().SetLocalPosition(p);
    }
    void Start() override { base_ = transform().LocalPosition().y; }

private:
    float base_ = 0;
};

TextMesh* AddText(const std::string& text, Vector3 at, float size, Color color, int order = 10) {
    GameObject* o = GameObject::Create("Text");
    o->transform().SetPosition(at);
    auto* t = o->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->color = color;
    t->sortingOrder = order;
    return t;
}

void BuildTestScene() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 4.8f;
    camera->backgroundColor = Color::FromBytes(28, 44, 78);

    auto* light = GameObject::Create("Light")->AddComponent<Light2D>();

    // A small board in the game's staggered rows.
    auto ball = MakeBallPicture();
    const Color colours[] = {Color::FromBytes(235, 64, 64),  Color::FromBytes(70, 200, 90),
                             Color::FromBytes(70, 130, 240), Color::FromBytes(250, 210, 60),
                             Color::FromBytes(180, 90, 220), Color::FromBytes(250, 140, 40)};
    GameObject* board = GameObject::Create("Board");
    board->transform().SetPosition({0, 3.2f, 0});
    constexpr float R = 0.42f;
    for (int row = 0; row < 5; ++row) {
        const int count = row % 2 ? 5 : 6;
        for (int col = 0; col < count; ++col) {
            GameObject* b = GameObject::Create("Ball", board);
            const float x = (static_cast<float>(col) - (count - 1) * 0.5f) * 2 * R;
            b->transform().SetLocalPosition({x, -static_cast<float>(row) * R * 1.732f, 0});
            auto* s = b->AddComponent<SpriteRenderer>();
            s->SetSprite(ball);
            s->SetSize({2 * R, 2 * R});
            s->color = colours[(row * 7 + col * 3) % 6];
            b->AddComponent<Bob>()->phase = static_cast<float>(row + col);
        }
    }

    auto* title = AddText("Roost", {0, 4.25f, 0}, 0.7f, Color::White());
    title->bold = true;
    title->outline = Color(0.05f, 0.1f, 0.25f, 1);
    const char* greetings[] = {"Rescue the pets!", "拯救小动物！", "拯救小動物！",
                               "ペットを救おう！", "펫을 구해 주세요!"};
    float y = -0.9f;
    for (const char* g : greetings) {
        AddText(g, {0, y, 0}, 0.42f, Color(0.92f, 0.95f, 1));
        y -= 0.55f;
    }

    // The button, on the interface canvas (1080 x 1920 reference units), near the bottom.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* button = GameObject::Create("Button", canvas);
    auto* rect = button->AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f});
    rect->sizeDelta = {480, 160};
    rect->SetAnchoredPosition({0, 160});
    auto* face = button->AddComponent<Image>();
    face->sprite = MakeButtonPicture();
    face->color = Color(0.35f, 0.75f, 1);
    button->AddComponent<Button>();
    GameObject* caption = GameObject::Create("Label", button);
    caption->AddComponent<RectTransform>()->Stretch();
    auto* label = caption->AddComponent<Text>();
    label->text = "Tap me";
    label->fontSize = 64;
    label->bold = true;
    label->color = Color::FromBytes(20, 40, 80);
    label->raycastTarget = false;

    // Sparks fly in the world, where the button shows (0.8 units above the bottom edge).
    GameObject* sparkObject = GameObject::Create("Sparks");
    sparkObject->transform().SetPosition({0, -4.0f, 0});
    auto* sparks = sparkObject->AddComponent<ParticleBurst>();
    sparks->playOnEnable = false;
    sparks->sortingOrder = 7;
    sparks->color = Color(1, 0.9f, 0.4f);
    sparks->additive = true;
    sparks->count = 32;
    sparks->startSize = 0.2f;
    sparks->endSize = 0.04f;

    auto* behaviour = button->AddComponent<TestButton>();
    behaviour->label = label;
    behaviour->face = face;
    behaviour->light = light;
    behaviour->sparks = sparks;

    AddText("F11: full screen", {0, -4.62f, 0}, 0.2f, Color(1, 1, 1, 0.55f));
}

int RunHeadless(const LaunchOptions& o) {
    if (!o.screenshot.empty()) {
        std::fprintf(stderr,
                     "roost: --screenshot needs the window; without a display run it off screen: "
                     "SDL_VIDEODRIVER=offscreen roost --frames N --screenshot FILE\n");
        return 2;
    }
    HeadlessRunner runner;
    const int frames = o.frames.value_or(60);
    BuildTestScene();
    std::printf("Roost %s: running %d frames headless.\n", Application::Version().c_str(), frames);
    for (int i = 0; i < frames && !runner.GetEngine().QuitRequested(); ++i)
        runner.RunFrames(1);
    return 0;
}

int RunWindow(const LaunchOptions& o) {
    WindowOptions window;
    window.fullscreen = o.fullscreen;
    std::string error;
    auto backend = SdlBackend::Open(window, error);
    if (!backend) {
        std::fprintf(stderr,
                     "roost: no display was found (%s).\n"
                     "  To run without a window:        ./play.sh --headless\n"
                     "  To play in a virtual display:   xvfb-run ./play.sh\n",
                     error.c_str());
        return 1;
    }
    SceneManager::Reset();
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window);
    backend->Attach(engine);
    if (o.level) {
        if (!GameScene::Open(*o.level)) return 2;
    } else {
        BuildTestScene();
    }
    std::optional<int> frames = o.frames;
    if (!o.screenshot.empty() && !frames) frames = 60;  // a second of play, then the picture
    const int rc = backend->Run(engine, frames, o.screenshot);
    if (rc != 0)
        std::fprintf(stderr, "roost: the screenshot %s was not written\n", o.screenshot.c_str());
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = LaunchOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "roost: %s\n\n%s", error.c_str(),
                     LaunchOptions::Usage("roost").c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", LaunchOptions::Usage("roost").c_str());
        return 0;
    }
    if (options->version) {
        std::printf("roost %s\n", Application::Version().c_str());
        return 0;
    }
    ApplyOptions(*options);
    Debug::SetConsoleLevel(LogType::Warning);
    int rc = 0;
    if (options->headless && options->autoplay) {
        rc = RunAutoplay(*options);
    } else {
        rc = options->headless ? RunHeadless(*options) : RunWindow(*options);
    }
    PlayerPrefs::Close();
    return rc;
}
