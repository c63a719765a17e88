// Roost: the game's entry point. Reads the command line, prepares the data folder, opens the
// window (or runs headless) and runs the frame loop until the player quits.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetFolders.h"
#include "engine/assets/AssetStore.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/Constant.h"
#include "game/diagnostics/DebugOverlaySwitch.h"
#include "game/diagnostics/LogWriter.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "game/GameBoot.h"
#include "game/shell/startup/LaunchOptions.h"
#include "services/settings/Settings.h"
#include "tools/autoplay/Autoplayer.h"
#include "tools/autoplay/RunAutoplay.h"

namespace {

// False, with the reason in `error`, when a --set pair is refused.
bool ApplyOptions(const LaunchOptions& o, std::string& error) {
    if (!o.dataDir.empty()) Application::SetPersistentDataPath(o.dataDir);
    if (!o.language.empty()) GameLogic::LanguageData().SetLaunchLanguage(o.language);
    if (o.platform == "android") Application::SetPlatform(RuntimePlatform::Android);
    if (o.platform == "ios") Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    if (o.seed) Random::InitState(static_cast<int>(*o.seed));
    DebugOverlaySwitch::SetShown(o.debugOverlay);
    if (!Settings::ApplyOverrides(o.settings, error)) return false;
    // The desktop has no reachability query of its own; the setting plays the device's answer.
    const std::string reach = Settings::Get("Network.Reachability");
    if (reach == "none") Application::SetInternetReachability(NetworkReachability::NotReachable);
    if (reach == "carrier")
        Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    if (!reach.empty() && reach != "none" && reach != "carrier" && reach != "lan")
        Debug::LogWarning("Network.Reachability \"{0}\" is not lan, carrier or none; taken as lan",
                          reach);
    return true;
}

// With --autoplay in the window, the automated player takes the mouse in every level.
Connection AutoplayInEachLevel(const LaunchOptions& o) {
    if (!o.autoplay) return {};
    const uint32_t seed = o.seed.value_or(1);
    return SceneManager::SceneLoaded().Connect([seed](Scene& scene) {
        if (scene.Name() != Constant::SceneGame) return;
        GameObject::Create("Autoplayer")->AddComponent<Autoplayer>()->seed = seed;
    });
}

// The game cannot start without its data; say where it was looked for, so that a broken or
// moved installation is obvious.
bool GameDataFound() {
    if (!AssetStore::Instance().Locate("Display").empty()) return true;
    const std::string looked =
        AssetFolders::Describe(AssetFolders::Candidates(AssetFolders::ExecutablePath()));
    std::fprintf(stderr,
                 "roost: the game's data was not found. Looked in:\n%s"
                 "Reinstall Roost, or start it from the build tree it was built in.\n",
                 looked.c_str());
    return false;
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
    for (int i = 0; i < frames && !runner.GetEngine().QuitRequested(); ++i)
        runner.RunFrames(1);
    return 0;
}

int RunWindow(const LaunchOptions& o) {
    WindowOptions window;
    window.fullscreen = o.fullscreen;
    window.rememberShape = true;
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
    Connection autoplay = AutoplayInEachLevel(o);
    if (!GameBoot::Start(o.level)) return 2;
    std::optional<int> frames = o.frames;
    if (!o.screenshot.empty() && !frames) frames = 240;  // the level has opened by then
    const int rc = backend->Run(engine, frames, o.screenshot);
    if (rc != 0)
        std::fprintf(stderr, "roost: the screenshot %s was not written\n", o.screenshot.c_str());
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    // The run's log file opens during start-up; it takes what was logged before it.
    Debug::KeepEarlyLines();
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
    if (options->level && (*options->level < 1 || *options->level > Constant::MaxLevel)) {
        std::fprintf(stderr, "roost: there is no level %d (levels are 1 to %d)\n", *options->level,
                     Constant::MaxLevel);
        return 2;
    }
    if (!GameDataFound()) return 1;
    if (!ApplyOptions(*options, error)) {
        std::fprintf(stderr, "roost: %s\n", error.c_str());
        return 2;
    }
    Debug::SetConsoleLevel(LogType::Warning);
    Application::QuitOnSignals();
    int rc = 0;
    if (options->headless && options->autoplay) {
        rc = RunAutoplay(*options);
    } else {
        rc = options->headless ? RunHeadless(*options) : RunWindow(*options);
    }
    // A run whose progress cannot be kept must not look like a good one (a run that failed has
    // said why already).
    if (rc == 0 && !PlayerPrefs::Save()) {
        std::fprintf(stderr, "roost: the progress could not be stored: %s\n",
                     PlayerPrefs::LastError().c_str());
        rc = 3;
    }
    PlayerPrefs::Close();
    LogWriter::WriteUntakenEarlyLines();
    return rc;
}
