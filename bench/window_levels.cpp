// Resident memory of the windowed game over its first five levels: the game's own start-up, then
// levels 1 to 5 one after another through the scene switcher, each played to its end by the
// automated player and left from its result page, drawn with SDL's software renderer (the
// dummy video driver). Frames run back to back at a 60th of a second of game time each. Reported:
// the resident size once each level has ended, and the growth from the first level to the fifth
// (aim: flat, a few MB at most).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/WindowBench.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "engine/render/SdlGraphics.h"
#include "game/GameBoot.h"
#include "game/autoplay/Autoplayer.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"

namespace {

double ResidentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void BM_WindowLevels(benchmark::State& state) {
    const TempFolder data("roost-bench-levels");
    auto backend = OpenBenchWindow(state, "dummy", data.Path());
    if (!backend) return;
    SceneManager::Reset();
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window);
    Connection autoplay = SceneManager::SceneLoaded().Connect([](Scene& scene) {
        if (scene.Name() == Constant::SceneGame)
            GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    });
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            RunBenchFrame(*backend, engine);
            PresentBenchFrame(*backend);
        }
    };
    auto ended = [] {
        return GameObject::Find(Constant::SuccessPage) || GameObject::Find(Constant::FailurePage);
    };
    for (auto _ : state) {
        if (!GameBoot::Start(1)) {
            state.SkipWithError("the game did not start");
            return;
        }
        for (int level = 1; level <= 5; ++level) {
            if (level > 1) {
                GameLogic::PersistData().FillLife();
                GameLogic::StartWithLife(level);
                // The last level's page goes with its scene.
                for (int waited = 0; ended() && waited < 60 * 10; waited += 10)
                    frames(10);
            }
            // Ten minutes of game time at most for a level.
            int waited = 0;
            for (; !ended() && waited < 60 * 600; waited += 30)
                frames(30);
            frames(60 * 3);  // the result page's stars and gold
            state.counters["level" + std::to_string(level) + "_MB"] = ResidentMB();
            if (!ended()) state.counters["level" + std::to_string(level) + "_unfinished"] = 1;
        }
    }
    state.counters["growth_1_to_5_MB"] = state.counters["level5_MB"] - state.counters["level1_MB"];
    PlayerPrefs::Close();
}
BENCHMARK(BM_WindowLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
