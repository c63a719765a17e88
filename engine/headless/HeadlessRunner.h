#pragma once
// Drives an engine without a window or sound, one fixed step per frame, so that tests, tools
// and benchmarks are exact and repeatable: "set up, run N frames, check".

#include <functional>

#include "engine/core/Engine.h"

class HeadlessRunner {
public:
    // Frames advance by `frameSeconds` each (60 frames a second by default).
    explicit HeadlessRunner(float frameSeconds = 1.0f / 60.0f);
    ~HeadlessRunner();

    Engine& GetEngine() { return engine_; }
    // Frames are drawn (into records tests read) unless switched off: tools and benchmarks that
    // only need the outcome leave the drawing out.
    void SetDrawing(bool drawing);
    float FrameSeconds() const { return frameSeconds_; }

    // Sets the game clock, the physics clock and the frame count back to where a fresh engine
    // starts. For runs that must repeat exactly after other runs (sums of frame times round
    // differently from another start); call it with no scene whose tasks wait on time.
    void RestartClock();

    void RunFrames(int frames);
    // Runs whole frames until at least `seconds` of frame time have passed.
    void RunSeconds(double seconds);
    // Runs frames until the condition holds (checked after each frame) or the time runs out;
    // true when the condition was met.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);

private:
    Engine engine_;
    float frameSeconds_;
};
