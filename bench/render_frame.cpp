// A rendered frame of a full board off screen: 475 ball sprites and the texts of a level screen
// (one of them a score that changes every frame), drawn through the window backend with SDL's
// off-screen driver. The time measured is the frame's own work up to the present call: the
// updates and the draw submission. The driver's rasterising at present is left out. The aim is
// under 2 ms a frame; the light-show case draws every sprite twice (intensity above 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/WindowBench.h"
#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light2D.h"
#include "engine/render/SdlGraphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#include <SDL.h>

namespace {

class Drift : public Component {
public:
    float phase = 0;
    void Update() override {
        phase += 0.05f;
        Vector3 p = transform().LocalPosition();
        p.x += 0.001f * std::sin(phase);
        transform().SetLocalPosition(p);
    }
};

class ScoreCounter : public Component {
public:
    TextMesh* mesh = nullptr;
    int score = 0;
    void Update() override { mesh->text = std::to_string(score += 10); }
};

void BM_RenderedFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_VSYNC", "0", 1);
    std::string error;
    auto backend = SdlBackend::Open(WindowOptions{}, error);
    if (!backend) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->orthographicSize = 9.6f;
    auto* light = GameObject::Create("Light")->AddComponent<Light2D>();
    light->intensity = static_cast<float>(state.range(0));

    std::vector<uint8_t> white(48 * 48 * 4, 255);
    auto ball = Graphics::Current().CreateTexture(48, 48, white);
    GameObject* board = GameObject::Create("Board");
    for (int i = 0; i < 475; ++i) {
        GameObject* b = GameObject::Create("Ball", board);
        const int row = i / 11, col = i % 11;
        b->transform().SetLocalPosition(
            {-4.2f + col * 0.84f + (row % 2) * 0.42f, 9 - row * 0.42f * 1.732f, 0});
        auto* s = b->AddComponent<SpriteRenderer>();
        s->SetSprite(ball);
        s->SetSize({0.84f, 0.84f});
        s->color = Color(0.3f + 0.1f * (i % 7), 0.5f, 0.9f - 0.1f * (i % 5));
        b->AddComponent<Drift>()->phase = static_cast<float>(i);
    }
    const char* texts[] = {"Level 12", "Rescue the pets!", "拯救小动物！", "ペットを救おう！",
                           "펫을 구해 주세요!"};
    for (int i = 0; i < 5; ++i) {
        GameObject* t = GameObject::Create("Text");
        t->transform().SetPosition({0, -3.f - i * 0.8f, 0});
        auto* mesh = t->AddComponent<TextMesh>();
        mesh->text = texts[i];
        mesh->characterSize = 0.5f;
    }
    GameObject* scoreObject = GameObject::Create("Score");
    scoreObject->transform().SetPosition({0, -8, 0});
    auto* counter = scoreObject->AddComponent<ScoreCounter>();
    counter->mesh = scoreObject->AddComponent<TextMesh>();

    for (int i = 0; i < 10; ++i) {
        RunBenchFrame(*backend, engine);
        PresentBenchFrame(*backend);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RunBenchFrame(*backend, engine);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        PresentBenchFrame(*backend);  // not part of the frame's own time
    }
    state.SetItemsProcessed(state.iterations() * 475);
}
BENCHMARK(BM_RenderedFrame)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
