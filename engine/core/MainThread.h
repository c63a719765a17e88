#pragma once
// Work handed to the main loop from other threads (a platform SDK's callback thread): posted
// from anywhere, run at the start of the next frame of the current engine, in the order posted.
// Game state is touched only there.

#include <cstddef>
#include <functional>

class MainThread {
public:
    // Safe from any thread; wakes the frame loop if it sleeps.
    static void Post(std::function<void()> work);
    // Wakes the frame loop when it sleeps until input or the next timed change, because work
    // for it is done elsewhere (a file read, a posted answer). Safe from any thread.
    static void Wake();
    // How the running backend wakes its loop (nullptr for a loop that never sleeps).
    static void SetWake(void (*wake)());
    // True on the thread that runs the frame loop (the one that made the first engine).
    static bool IsCurrent();
    // Work waiting for the next frame (tests).
    static size_t PendingCount();

    // Runs what was posted so far; called by the engine at the start of a frame.
    static void RunPending();
    // Drops what was posted; called when an engine goes away, so no work reaches the next one.
    static void DropPending();
};
