// Roost: the game's entry point. Reads the command line, prepares the data folder and runs the
// frame loop until the player quits.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/shell/LaunchOptions.h"

namespace {

void ApplyOptions(const LaunchOptions& o) {
    if (!o.dataDir.empty()) Application::SetPersistentDataPath(o.dataDir);
    if (!o.language.empty()) Application::SetSystemLanguage(Application::ParseLanguage(o.language));
    if (o.platform == "android") Application::SetPlatform(RuntimePlatform::Android);
    if (o.platform == "ios") Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    if (o.seed) Random::InitState(static_cast<int>(*o.seed));
}

int RunHeadless(const LaunchOptions& o) {
    HeadlessRunner runner;
    const int frames = o.frames.value_or(60);
    std::printf("Roost %s: running %d frames headless on an empty scene.\n",
                Application::Version().c_str(), frames);
    for (int i = 0; i < frames && !runner.GetEngine().QuitRequested(); ++i) runner.RunFrames(1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = LaunchOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "roost: %s\n\n%s", error.c_str(), LaunchOptions::Usage("roost").c_str());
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
    int rc = RunHeadless(*options);
    PlayerPrefs::Close();
    return rc;
}
