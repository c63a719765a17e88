// Cost of laying out and submitting a full screen of interface: the lobby's strips and a level
// map of 110 level buttons (background, number, three stars, arrow), half of them scrolled out
// of the masked view, all through the headless graphics. It should stay well under a
// millisecond (a fraction of a 16 ms frame); a hit test of the same screen is measured too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace {

GameObject* Box(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(at);
    return o;
}

void BuildLobby(const std::shared_ptr<Texture>& picture) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    Box("Background", canvas, {0, 0}, {1080, 1920})->AddComponent<Image>()->sprite = picture;
    // Top strip: five hearts and the gold balance.
    for (int i = 0; i < 5; ++i) {
        Box("Heart", canvas, {-400.f + 70 * i, 880}, {60, 60})->AddComponent<Image>()->sprite =
            picture;
    }
    Box("Gold", canvas, {300, 880}, {200, 60})->AddComponent<Text>()->text = "12345";
    // The map: a masked view over a tall content of 22 rows.
    GameObject* view = Box("Map", canvas, {0, 0}, {1080, 1500});
    view->AddComponent<RectMask>();
    view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view, {0, 0}, {1080, 22 * 200});
    for (int row = 0; row < 22; ++row) {
        for (int col = 0; col < 5; ++col) {
            Vector2 at{-400.f + 200 * col, 2100.f - 200 * row};
            GameObject* b = Box("Level", content, at, {150, 150});
            b->AddComponent<Image>()->sprite = picture;
            b->AddComponent<Button>();
            Box("Number", b, {0, 0}, {150, 80})->AddComponent<Text>()->text =
                std::to_string(row * 5 + col + 1);
            for (int s = 0; s < 3; ++s) {
                Box("Star", b, {-45.f + 45 * s, -60}, {40, 40})->AddComponent<Image>()->sprite =
                    picture;
            }
            Box("Arrow", b, {70, 0}, {30, 30})->AddComponent<Image>()->sprite = picture;
        }
    }
}

void BM_LayOutAndSubmitLobby(benchmark::State& state) {
    HeadlessRunner runner;
    Screen::SetSize(1080, 1920);
    auto* backend = runner.GetEngine().GetModule<HeadlessBackend>();
    BuildLobby(backend->GetGraphics().CreateTexture(4, 4, std::vector<uint8_t>(64, 255)));
    runner.RunFrames(2);
    auto* ui = runner.GetEngine().GetModule<UiModule>();
    for (auto _ : state) {
        backend->GetGraphics().BeginFrame();
        ui->DrawCanvases();
        benchmark::DoNotOptimize(backend->GetGraphics().Records().size());
    }
    state.counters["drawn"] = ui->DrawnElements();
    Screen::ResetToDefaults();
}
BENCHMARK(BM_LayOutAndSubmitLobby)->Unit(benchmark::kMicrosecond);

void BM_HitTestLobby(benchmark::State& state) {
    HeadlessRunner runner;
    Screen::SetSize(1080, 1920);
    auto* backend = runner.GetEngine().GetModule<HeadlessBackend>();
    BuildLobby(backend->GetGraphics().CreateTexture(4, 4, std::vector<uint8_t>(64, 255)));
    runner.RunFrames(2);
    EventSystem& events = runner.GetEngine().GetModule<UiModule>()->Events();
    for (auto _ : state)
        benchmark::DoNotOptimize(events.RaycastTop({540, 960}));
    Screen::ResetToDefaults();
}
BENCHMARK(BM_HitTestLobby)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
