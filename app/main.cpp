// Roost: the game's entry point. Reads the command line, prepares the data folder, opens the
// window (or runs headless) and runs the frame loop until the player quits.

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "app/Launch.h"
#include "engine/assets/AssetStore.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "game/GameBoot.h"
#include "game/autoplay/Autoplayer.h"
#include "game/autoplay/RunAutoplay.h"
#include "game/core/Constant.h"
#include "game/core/GameContext.h"
#include "game/core/GameLogic.h"
#include "game/scenes/FolderInUseScene.h"
#include "game/shell/startup/LaunchOptions.h"

namespace {

// With --autoplay in the window, the automated player takes the mouse in every level and says
// on the terminal how each one went, as the headless run does, once its result page shows.
Connection AutoplayInEachLevel(const LaunchOptions& o) {
    if (!o.autoplay) return {};
    const uint32_t seed = o.seed.value_or(1);
    const std::optional<float> skill = o.skill;
    const bool boosters = o.boosters;
    return SceneManager::SceneLoaded().Connect([seed, skill, boosters](Scene& scene) {
        if (scene.Name() != Constant::SceneGame) return;
        GameObject* object = GameObject::Create("Autoplayer");
        // Set up before it wakes: its planner takes the seed and skill then.
        object->SetActive(false);
        auto* player = object->AddComponent<Autoplayer>();
        player->seed = seed;
        player->boosters = boosters;
        if (skill) {
            player->skill = *skill;
            player->player = Player::Person;
        }
        player->onFinished = [](const Autoplayer& played) {
            std::printf("%s\n", autoplay::FormatSummary(autoplay::ResultOf(played)).c_str());
            std::fflush(stdout);
        };
        object->SetActive(true);
    });
}

std::string DataFolder() {
    const auto& roots = AssetStore::Instance().Roots();
    return roots.empty() ? std::string("?") : roots.front().string();
}

int RunHeadless(const LaunchOptions& o) {
    HeadlessRunner runner;
    runner.SetDrawing(false);  // nobody looks at these frames
    if (!GameBoot::Start(o.level)) return 2;
    const int frames = o.frames.value_or(600);
    std::printf("Roost %s: running %d frames headless, data from %s.\n",
                Application::Version().c_str(), frames, DataFolder().c_str());
    for (int i = 0; i < frames && !runner.GetEngine().QuitRequested(); ++i) {
        runner.RunFrames(1);
        // Start-up waits for the clock's answer in real time; frames without a window take
        // none, so an empty first scene would use up the run before the answer comes.
        if (!GameLogic::isLunachGame()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

int RunWindow(const LaunchOptions& o) {
    WindowOptions window;
    window.fullscreen = o.fullscreen;
    window.rememberShape = true;
    std::string error;
    auto backend = OpenWindowBackend(window, error);
    if (!backend) {
        const std::string command = StartCommand();
        std::fprintf(stderr,
                     "roost: no window could be opened (%s).\n"
                     "  To run without a window:        %s --headless\n"
                     "  To play in a virtual display:   xvfb-run -a %s\n",
                     error.c_str(), command.c_str(), command.c_str());
        return 1;
    }
    SceneManager::Reset();
    Engine engine;
    backend->Install(engine);
    Connection autoplay = AutoplayInEachLevel(o);
    // The automated player does not tap the map: without a level asked for it plays the newest.
    if (o.autoplay && !o.level) {
        GameBoot::StartNewestLevel();
    } else if (!GameBoot::Start(o.level)) {
        return 2;
    }
    std::optional<int> frames = o.frames;
    if (!o.screenshot.empty() && !frames) frames = 240;  // the level has opened by then
    const int rc = backend->Run(engine, frames, o.screenshot);
    if (rc != 0)
        std::fprintf(stderr, "roost: the screenshot %s was not written\n", o.screenshot.c_str());
    return rc;
}

// A second copy on a folder another copy owns: the window says so until it is closed, and
// nothing of the folder is read or written (not even the window's remembered shape).
int RunFolderInUse(const LaunchOptions& o) {
    WindowOptions window;
    window.fullscreen = o.fullscreen;
    std::string error;
    auto backend = OpenWindowBackend(window, error);
    if (!backend) return 4;
    SceneManager::Reset();
    Engine engine;
    backend->Install(engine);
    FolderInUseScene::Show(Application::PersistentDataPath().string());
    std::optional<int> frames = o.frames;
    if (!o.screenshot.empty() && !frames) frames = 30;
    backend->Run(engine, frames, o.screenshot);
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    // The run's shared state: the options set some of it before the game boots, and it outlives
    // every engine of the run.
    GameContext game;
    LaunchOptions options;
    if (auto rc = PrepareLaunch(argc, argv, options)) return *rc;
    Application::QuitOnSignals();
    const bool scratchRun = options.headless && options.autoplay && options.dataDir.empty();
    if (!scratchRun) {
        if (auto inUse = ClaimDataFolder()) {
            std::fprintf(stderr, "roost: %s\n", inUse->c_str());
            return options.headless ? 4 : RunFolderInUse(options);
        }
    }
    if (options.headless && options.autoplay) {
        // The robot's games stay out of the player's data unless a data folder is named; the
        // scratch folder lasts until the run has ended.
        std::optional<ScratchDataFolder> scratch;
        if (options.dataDir.empty()) scratch.emplace();
        return FinishLaunch(RunAutoplay(options));
    }
    return FinishLaunch(options.headless ? RunHeadless(options) : RunWindow(options));
}
