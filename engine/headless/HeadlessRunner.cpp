/*
 * Owns an engine with the headless modules and advances it by one constant frame time per step.
 * The run methods differ only in how they decide the number of frames.
 */
#include "engine/headless/HeadlessRunner.h"

#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/SceneManager.h"

HeadlessRunner::HeadlessRunner(float frameSeconds) : frameSeconds_(frameSeconds) {
    SceneManager::Reset();
    AssetStore::Instance().SetDeliverEveryFrame(true);
    InstallEngineModules(engine_, BackendKind::Headless);
}

HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::SetDrawing(bool drawing) {
    if (auto* backend = engine_.GetModule<HeadlessBackend>())
        backend->GetGraphics().SetDrawing(drawing);
}

void HeadlessRunner::RestartClock() {
    EngineClock& clock = engine_.Clock();
    // Only the fields listed here are reset; the real-time clock, time scale and fixed step length
    // keep their values.
    const EngineClock fresh;
    clock.time = fresh.time;
    clock.fixedTime = fresh.fixedTime;
    clock.frameCount = fresh.frameCount;
    clock.fixedAccumulator = fresh.fixedAccumulator;
    clock.deltaTime = fresh.deltaTime;
    clock.unscaledDeltaTime = fresh.unscaledDeltaTime;
}

void HeadlessRunner::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine_.Frame(frameSeconds_);
}

void HeadlessRunner::RunSeconds(double seconds) {
    // The small allowance absorbs rounding: a quotient of 60.0000001 gives 60 frames, not 61.
    RunFrames(static_cast<int>(std::ceil(seconds / frameSeconds_ - 1e-6)));
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    int frames = static_cast<int>(std::ceil(maxSeconds / frameSeconds_));
    for (int i = 0; i < frames; ++i) {
        // Tested before each frame too, so a condition that already holds costs no frame.
        if (condition()) return true;
        engine_.Frame(frameSeconds_);
    }
    return condition();
}
