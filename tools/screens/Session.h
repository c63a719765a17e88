#pragma once
// A screenshot session: the real window backend on the real clock, with the waits and the
// picture taking every sequence of screenshots uses.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/backend/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/SdlGraphics.h"

struct Session {
    SdlBackend& backend;
    Engine& engine;
    std::filesystem::path out;

    // Runs frames for `s` seconds of real time.
    void Seconds(double s) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < until)
            backend.RunFrame(engine);
    }
    // Runs frames until the condition holds or the time is up; whether it held.
    template <typename Condition>
    bool WaitFor(Condition condition, double maxSeconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!condition() && std::chrono::steady_clock::now() < until)
            backend.RunFrame(engine);
        return condition();
    }
    // Runs `n` frames of a 60th of a second each, whatever the clock says: a sequence that
    // must come to the same moments in every run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            FixedFrame();
    }
    // Saves the next fixed frame as `name` in the output folder.
    void FixedShot(const char* name) {
        const std::string file = (out / name).string();
        backend.RequestScreenshot(file);
        FixedFrame();
        std::printf("%s\n", file.c_str());
    }
    // Saves the next frame as `name` in the output folder.
    void Shot(const char* name) {
        const std::string file = (out / name).string();
        backend.RequestScreenshot(file);
        backend.RunFrame(engine);
        std::printf("%s\n", file.c_str());
    }

private:
    void FixedFrame() {
        backend.GetGraphics().BeginFrame(Color::Black());
        engine.Frame(1.f / 60);
    }
};
