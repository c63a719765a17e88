#pragma once
// Brings the answers of the platform-service stand-ins onto the main loop: an answer is posted
// with a latency and runs in the first frame after that much real time has passed, never inside
// the frame that posted it. The dispatcher is a component on a persistent object of the current
// engine, made on the first post; pending answers go away with that engine.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"

class ServiceDispatcher : public Component {
public:
    // Runs `answer` on the main loop after `delaySeconds` of real time, at the earliest in the
    // next frame. Without an engine the answer is dropped with an error line.
    static void Post(double delaySeconds, std::function<void()> answer);
    // Answers waiting in the current engine.
    static size_t PendingCount();

    void Update() override;

private:
    struct Pending {
        double remaining;
        int64_t postedFrame;
        std::function<void()> answer;
    };
    static ServiceDispatcher* ForCurrentEngine();

    std::vector<Pending> pending_;
};
