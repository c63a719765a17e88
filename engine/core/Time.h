#pragma once
// The clocks of the frame loop. Game time is scaled and stops while the time scale is 0;
// real time runs on regardless; the physics clock advances in fixed steps. The clocks are read in
// double precision: a float of seconds is coarser than a millisecond after a few hours of play,
// which makes frame steps, waits and animations judder. Keep a start time as a double and take
// the difference: the elapsed seconds are short and may be a float.

#include <cstdint>

class Time {
public:
    // Game time in seconds at the start of this frame (the physics clock inside a physics step).
    static double GameTime();
    // Scaled duration of this frame (the fixed step inside a physics step).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static double FixedTime();
    static double RealtimeSinceStartup();
    static int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Longest frame the loop accepts; a longer stall is not replayed as extra physics steps.
    static constexpr float MaximumDeltaTime = 1.f / 3.f;
};
