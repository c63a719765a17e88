// Start-up of the windowed game to its first drawn level frame, whole process included: the
// benchmark starts itself again as a fresh process that opens the window (off screen unless
// SDL_VIDEODRIVER says otherwise), boots the game straight into a level as `roost --level 1`
// does, and reports the time from its start to the first frame presented with the level's scene
// active (the aim is 0.5 s at most); the counter "first_frame_s" is the time to the first frame
// presented at all (the empty start scene the level is switched to from).
// BM_FirstLevelFrameCold drops the system's file caches before each start first (it needs
// root); run with --benchmark_repetitions=3 for medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/TempFolder.h"
#include "game/GameBoot.h"
#include "game/core/Constant.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* ChildFlag = "--first-level-frame-child";

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The started process: boots into level 1 and prints the seconds since `startNs` to its first
// drawn frame and to its first drawn level frame.
int RunChild(int64_t startNs, const fs::path& data) {
    Application::SetPersistentDataPath(data);
    std::string error;
    auto backend = SdlBackend::Open(WindowOptions{}, error);
    if (!backend) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    SceneManager::Reset();
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());
    backend->Attach(engine);
    if (!GameBoot::Start(1)) return 1;
    auto seconds = [startNs] { return static_cast<double>(Now() - startNs) / 1e9; };
    double firstFrame = -1;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        if (!backend->RunFrame(engine)) return 1;
        if (!backend->LastFramePresented()) continue;
        if (firstFrame < 0) firstFrame = seconds();
        if (SceneManager::ActiveScene().Name() == Constant::SceneGame) {
            std::printf("%.6f %.6f\n", firstFrame, seconds());
            return 0;
        }
    }
    std::fprintf(stderr, "the level was not drawn within 30 s\n");
    return 1;
}

struct Times {
    double firstFrame = -1;
    double firstLevelFrame = -1;
};

// Starts this program as the child and reads the seconds it printed; negative on failure.
Times StartOnce(const char* self, const fs::path& scratch) {
    const std::string start = std::to_string(Now());
    const std::string data = (scratch / "data").string();
    const fs::path out = scratch / "out.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    char* args[] = {const_cast<char*>(self), const_cast<char*>(ChildFlag),
                    const_cast<char*>(start.c_str()), const_cast<char*>(data.c_str()), nullptr};
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, self, &files, nullptr, args, environ) == 0) waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&files);
    Times times;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        std::ifstream(out) >> times.firstFrame >> times.firstLevelFrame;
    return times;
}

const char* selfPath = nullptr;

void FirstLevelFrame(benchmark::State& state, bool cold) {
    const TempFolder scratch("roost-bench-first-frame");
    if (!scratch.Ok()) {
        state.SkipWithError(scratch.Error().c_str());
        return;
    }
    double firstFrames = 0;
    for (auto _ : state) {
        if (cold) {
            sync();
            std::ofstream drop("/proc/sys/vm/drop_caches");
            if (!(drop << "3\n" << std::flush)) {
                state.SkipWithError("dropping the file caches needs root");
                break;
            }
        }
        const Times times = StartOnce(selfPath, scratch.Path());
        if (times.firstLevelFrame < 0) {
            state.SkipWithError("the game did not reach its first level frame");
            break;
        }
        state.SetIterationTime(times.firstLevelFrame);
        firstFrames += times.firstFrame;
    }
    state.counters["first_frame_s"] =
        benchmark::Counter(firstFrames, benchmark::Counter::kAvgIterations);
}

void BM_FirstLevelFrameWarm(benchmark::State& state) {
    FirstLevelFrame(state, false);
}
void BM_FirstLevelFrameCold(benchmark::State& state) {
    FirstLevelFrame(state, true);
}
BENCHMARK(BM_FirstLevelFrameWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_FirstLevelFrameCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], ChildFlag) == 0)
        return RunChild(std::atoll(argv[2]), argv[3]);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    selfPath = "/proc/self/exe";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
