// The clocks after a long session: twelve hours into a run, frame steps, waits and physics steps
// are as exact as in the first minute.
#include "engine/core/Time.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/testkit/TestKit.h"

namespace {

class StepCounter : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

Task WakeAfter(double seconds, double& wokeAt) {
    co_await WaitForSeconds(seconds);
    wokeAt = Time::GameTime();
}

class LongSessionTest : public EngineTest {
protected:
    // Twelve hours and a bit of play have passed, on every clock.
    void PlayForHours(double hours) {
        Runner().RunFrames(10);
        EngineClock& clock = Runner().GetEngine().Clock();
        const double ahead = hours * 3600 + 0.123;
        clock.time += ahead;
        clock.fixedTime += ahead;
        clock.realtime += ahead;
        Runner().RunFrames(1);
    }
};

TEST_F(LongSessionTest, FramesWaitsAndPhysicsStepsStayExactAfterTwelveHours) {
    PlayForHours(12);
    ASSERT_GT(Time::GameTime(), 12 * 3600.0);
    auto* host = GameObject::Create("host")->AddComponent<StepCounter>();
    Runner().RunFrames(1);
    host->steps = 0;
    // Each frame moves the clock by exactly its own step (a float of seconds would move by
    // 3.9 ms or 7.8 ms here, never 16.7).
    for (int i = 0; i < 60; ++i) {
        const double before = Time::GameTime();
        const double realBefore = Time::RealtimeSinceStartup();
        Runner().RunFrames(1);
        ASSERT_NEAR(Time::GameTime() - before, Time::DeltaTime(), 1e-9) << i;
        ASSERT_NEAR(Time::RealtimeSinceStartup() - realBefore, Time::UnscaledDeltaTime(), 1e-9);
    }
    // One second of frames is fifty physics steps of 0.02 s.
    EXPECT_NEAR(host->steps, 50, 1);
    EXPECT_NEAR(Time::GameTime() - Time::FixedTime(), 0, 0.02);
    // A half-second wait ends in the frame that reaches it, thirty frames later.
    double woke = -1;
    const double start = Time::GameTime();
    host->StartTask(WakeAfter(0.5, woke));
    Runner().RunFrames(29);
    EXPECT_LT(woke, 0);
    Runner().RunFrames(1);
    EXPECT_NEAR(woke - start, 0.5, 1e-6);
}

}  // namespace
