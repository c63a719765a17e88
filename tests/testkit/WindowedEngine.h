#pragma once
// An engine driven by the real window backend (the dummy or off-screen video driver in tests),
// for tests that look at the pixels of a frame. It becomes the current engine while it lives.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

class WindowedEngine {
public:
    WindowedEngine() {
        backend_ = SdlBackend::Open(WindowOptions{}, error_);
        if (!backend_) return;
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_, BackendKind::Window, SdlMixer::Open());
        backend_->Attach(*engine_);
    }
    ~WindowedEngine() {
        engine_.reset();
        backend_.reset();
    }

    // False (with Error() saying why) when no window could be opened.
    bool Ok() const { return backend_ != nullptr; }
    const std::string& Error() const { return error_; }
    SdlBackend& Backend() { return *backend_; }
    Engine& GetEngine() { return *engine_; }

    // Runs `frames` frames; with a file the last one is saved there. The backend's exit code.
    int Run(int frames, const std::string& screenshot = {}) {
        return backend_->Run(*engine_, frames, screenshot);
    }
    // The window runs on the real clock: runs frames until the condition holds or the real time
    // is up; true when it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until)
            backend_->RunFrame(*engine_);
        return done();
    }
    // Runs frames for `seconds` of the engine's own clock: real time, except that a frame
    // stalled past Time::MaximumDeltaTime on a loaded machine counts only that much, as it does
    // for everything the frames move. A wait for an animation is then the same on any machine.
    // (A window in the background runs no frames; then the real time ends the wait.)
    void RunFor(double seconds) {
        const auto giveUp = std::chrono::steady_clock::now() +
                            std::chrono::duration<double>(seconds) + std::chrono::minutes(2);
        double ran = 0;
        while (ran < seconds && std::chrono::steady_clock::now() < giveUp) {
            const int64_t before = Time::FrameCount();
            backend_->RunFrame(*engine_);
            if (Time::FrameCount() != before) ran += Time::UnscaledDeltaTime();
        }
    }

private:
    std::string error_;
    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<Engine> engine_;
};
