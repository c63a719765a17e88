// Cost of one frame of the core loop with a board's worth of objects: each has a component
// with a per-frame callback and a frame task that sleeps in game seconds; a second set of
// tasks waits for the end of every frame. The frame should stay well under 50 microseconds.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessRunner.h"

namespace {

class Spinner : public Component {
public:
    void Update() override { transform().SetLocalRotation(transform().LocalRotation() + 1); }
    void Start() override { StartTask(Tick()); }

private:
    Task Tick() {
        while (true)
            co_await WaitForSeconds(0.1);
    }
};

class EndOfFrameWatcher : public Component {
public:
    void Start() override { StartTask(Watch()); }
    int frames = 0;

private:
    Task Watch() {
        while (true) {
            co_await WaitForEndOfFrame();
            ++frames;
        }
    }
};

void BM_FrameWith500Objects(benchmark::State& state) {
    HeadlessRunner runner;
    GameObject* board = GameObject::Create("Board");
    for (int i = 0; i < 500; ++i) {
        GameObject* o = GameObject::Create("Ball", board);
        o->AddComponent<Spinner>();
        o->AddComponent<EndOfFrameWatcher>();
    }
    runner.RunFrames(2);
    for (auto _ : state)
        runner.RunFrames(1);
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FrameWith500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
