#pragma once
// The clocks of the frame loop. Game time is scaled and stops while the time scale is 0;
// real time runs on regardless; the physics clock advances in fixed steps.

#include <cstdint>

class Time {
public:
    // Game time in seconds at the start of this frame (the physics clock inside a physics step).
    static float GameTime();
    // Scaled duration of this frame (the fixed step inside a physics step).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float FixedTime();
    static float RealtimeSinceStartup();
    static int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Longest frame the loop accepts; a longer stall is not replayed as extra physics steps.
    static constexpr float MaximumDeltaTime = 1.f / 3.f;
};
