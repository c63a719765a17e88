/*
 * Answers time questions from the current engine's clock, or from a default one when no engine is
 * current. Inside a fixed step, GameTime and DeltaTime switch to the physics values.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace {
const EngineClock& Clock() {
    static const EngineClock none;
    Engine* e = Engine::Current();
    return e ? e->Clock() : none;
}
}  // namespace

double Time::GameTime() {
    auto& c = Clock();
    return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::DeltaTime() {
    auto& c = Clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
double Time::FixedTime() {
    return Clock().fixedTime;
}
double Time::RealtimeSinceStartup() {
    return Clock().realtime;
}
int64_t Time::FrameCount() {
    return Clock().frameCount;
}
float Time::TimeScale() {
    return Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, which stops game time; without an engine the call does
    // nothing.
    if (Engine* e = Engine::Current()) e->Clock().timeScale = scale < 0 ? 0 : scale;
}
