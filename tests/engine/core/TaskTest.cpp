// Frame tasks: when each kind of wait resumes, nesting, and cancellation with their owner.
#include <gmock/gmock.h>

#include <functional>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/testkit/TestKit.h"

namespace {

// The tests start coroutine tasks on a component, step the engine by frames or seconds through
// Runner(), and check what the tasks left behind. A task reports through references or pointers
// into the test: a list of words, a wake time that stays -1 until the wait ends, or counters.
// Those targets have to outlive the task, so a task that would run on must be stopped before the
// test returns. Cancellation is checked twice over: the frame's locals are destroyed and the
// counters stop moving.
class Host : public Component {};

// Keeps track of a coroutine frame's life through a local.
struct Alive {
    // A local of a coroutine lives in its frame, so the count is 1 from the first run of the body
    // until the frame is destroyed, whether the body ended or was cut off at a wait.
    explicit Alive(int* counter) : counter(counter) { ++*counter; }
    ~Alive() { --*counter; }
    int* counter;
};

class TaskTest : public EngineTest {
protected:
    // The base fixture is built before this initializer runs, so its setup comes before the object
    // is made.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
};

// Only the reference is kept in the coroutine frame, not the list, so the list must live until the
// last entry is written.
Task Steps(std::vector<std::string>& log) {
    log.push_back("start");
    co_await WaitForNextFrame();
    log.push_back("frame");
    co_await WaitForFixedUpdate();
    log.push_back("fixed");
    co_await WaitForEndOfFrame();
    log.push_back("end");
}

TEST_F(TaskTest, RunsSynchronouslyToFirstWaitThenOncePerWait) {
    host->StartTask(Steps(log));
    EXPECT_THAT(log, ::testing::ElementsAre("start"));
    Runner().RunFrames(1);
    EXPECT_THAT(log, ::testing::ElementsAre("start", "frame"));
    // The physics wait began in the first frame's resume and is met only in the second, while the
    // end-of-frame wait that follows it is still met within that same frame.
    Runner().RunFrames(1);  // the physics step of the second frame, then its end
    EXPECT_THAT(log, ::testing::ElementsAre("start", "frame", "fixed", "end"));
    EXPECT_EQ(host->RunningTaskCount(), 0);
}

Task Sleep(double seconds, double& wokeAt) {
    co_await WaitForSeconds(seconds);
    wokeAt = Time::GameTime();
}

TEST_F(TaskTest, SecondsFollowScaledTimeAndRealtimeIgnoresScale) {
    double scaled = -1, real = -1;
    // At half speed 0.75 real seconds are 0.375 of game time, short of the 0.5 wait; after 1.05
    // real seconds game time is 0.525 and the wait is over. The upper bounds leave room for about
    // one frame of overshoot, which is half as long in game time.
    Time::SetTimeScale(0.5f);
    host->StartTask(Sleep(0.5, scaled));
    // The target is a parameter, not a capture: parameters are kept in the coroutine frame, while
    // captures would die with the temporary lambda at the end of this statement.
    host->StartTask([](double& out) -> Task {
        co_await WaitForSecondsRealtime(0.5);
        out = Time::RealtimeSinceStartup();
    }(real));
    Runner().RunSeconds(0.75);
    EXPECT_LT(scaled, 0);
    EXPECT_GE(real, 0.5);
    EXPECT_LT(real, 0.52);
    Runner().RunSeconds(0.3);
    EXPECT_GE(scaled, 0.5);
    EXPECT_LT(scaled, 0.51);
}

// Frames of a quarter second: game time lands exactly on the due time of a half-second wait.
class QuarterSecondFramesTest : public EngineTest {
protected:
    QuarterSecondFramesTest() {
        // The old runner goes first; assigning alone would build the new one while the old one
        // still existed and tear the old one down afterwards.
        runner_.reset();
        runner_ = std::make_unique<HeadlessRunner>(0.25f);
    }
};

TEST_F(QuarterSecondFramesTest, AWaitDueExactlyOnAFrameTimeEndsInThatFrame) {
    // Made in the test body, so that it belongs to the quarter-second runner the fixture has put
    // in place.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    double woke = -1;
    const double start = Time::GameTime();
    host->StartTask(Sleep(0.5, woke));
    // The first frame reaches 0.25 of the 0.5 seconds, the second exactly 0.5. Quarters are exact
    // in binary, so a due test that left out equality would wake a frame late.
    Runner().RunFrames(1);
    EXPECT_LT(woke, 0);
    Runner().RunFrames(1);
    EXPECT_DOUBLE_EQ(woke, start + 0.5);
}

// How long a window whose frames look the same may sleep: until the first waiting task is due
// in real seconds, not at all while one looks every frame, and forever when nothing waits.
TEST_F(TaskTest, TheEngineKnowsWhenItsNextTaskIsDue) {
    Engine& engine = *Engine::Current();
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(engine.SecondsUntilDue(), never);
    struct Case {
        const char* what;
        // A function that makes the task, so that each row's task comes into being only after its
        // time scale is set.
        std::function<Task()> wait;
        float timeScale;
        // In real seconds: 2 game seconds at scale 0.5 take 2 / 0.5 = 4, and at scale 0 they never
        // pass. Waits that must look every frame are due at once, 0.
        double due;
    } cases[] = {
        {"seconds", [] { return []() -> Task { co_await WaitForSeconds(2); }(); }, 1, 2},
        {"seconds at half speed", [] { return []() -> Task { co_await WaitForSeconds(2); }(); },
         0.5f, 4},
        {"seconds while paused", [] { return []() -> Task { co_await WaitForSeconds(2); }(); }, 0,
         never},
        {"real seconds while paused",
         [] { return []() -> Task { co_await WaitForSecondsRealtime(1.5); }(); }, 0, 1.5},
        {"the next frame", [] { return []() -> Task { co_await WaitForNextFrame(); }(); }, 1, 0},
        {"a condition", [] { return []() -> Task { co_await WaitUntil([] { return false; }); }(); },
         1, 0},
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        GameObject* owner = GameObject::Create("owner");
        owner->AddComponent<Host>()->StartTask(c.wait());
        // (Infinity stands for itself: near, not equal, would take it for a difference.)
        EXPECT_NEAR(std::min(engine.SecondsUntilDue(), 1e9), std::min(c.due, 1e9), 1e-6) << c.what;
        GameObject::Destroy(owner);
        // Destruction takes effect in this frame. Nothing may be left waiting afterwards, or the
        // next row would read the earlier of two due times.
        Runner().RunFrames(1);
        EXPECT_EQ(engine.SecondsUntilDue(), never) << c.what << ": gone with its owner";
    }
    Time::SetTimeScale(1);
    // A destruction asked for later is due then.
    GameObject::Destroy(GameObject::Create("doomed"), 0.75f);
    EXPECT_NEAR(engine.SecondsUntilDue(), 0.75, 1e-6);
}

// Even numbers finish without suspending, odd ones take one frame, so the parent meets both kinds
// of child in turn.
Task Child(std::vector<std::string>& log, int n) {
    log.push_back("child" + std::to_string(n));
    if (n % 2) co_await WaitForNextFrame();
}

// The start logs child0 and child1; the first frame ends child1 and logs child2 and child3; the
// second ends child3 and logs the parent's end.
Task Parent(std::vector<std::string>& log) {
    for (int i = 0; i < 4; ++i)
        co_await Child(log, i);
    log.push_back("parent done");
}

TEST_F(TaskTest, AwaitingAChildRunsItToItsEnd) {
    host->StartTask(Parent(log));
    Runner().RunFrames(3);
    EXPECT_THAT(log, ::testing::ElementsAre("child0", "child1", "child2", "child3", "parent done"));
}

Task ManyImmediateChildren(int& count) {
    for (int i = 0; i < 200000; ++i)
        co_await [](int& c) -> Task {
            ++c;
            // Without a co_return or co_await in its body this lambda would not be a coroutine.
            co_return;
        }(count);
}

TEST_F(TaskTest, LongLoopsOfFinishedChildrenDoNotGrowTheStack) {
    int count = 0;
    host->StartTask(ManyImmediateChildren(count));
    // No child suspends, so the whole loop is done inside StartTask. If each finished child
    // resumed its parent by a nested call, 200000 of them would pile up on the stack.
    EXPECT_EQ(count, 200000);
}

TEST_F(TaskTest, ConditionIsTestedFromTheNextFrame) {
    bool flag = true;
    int resumed = 0;
    host->StartTask([](bool& f, int& r) -> Task {
        co_await WaitUntil([&f] { return f; });
        ++r;
    }(flag, resumed));
    // The condition already holds, yet the task has still given up control once.
    EXPECT_EQ(resumed, 0);
    Runner().RunFrames(1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(TaskTest, WaitingForAnotherTaskEndsWhenItEnds) {
    double woke = -1;
    TaskHandle sleeper = host->StartTask(Sleep(0.2, woke));
    bool after = false;
    host->StartTask([](TaskHandle h, bool& a) -> Task {
        co_await h;
        a = true;
    }(sleeper, after));
    // The sleeper is due at 0.2: after 0.1 seconds both tasks wait, after 0.25 both must have
    // ended.
    Runner().RunSeconds(0.1);
    EXPECT_FALSE(after);
    Runner().RunSeconds(0.15);
    EXPECT_TRUE(after);
}

// Has no end of its own; it goes only when its owner's tasks are stopped, and the guard then shows
// that the suspended frame was freed.
Task Forever(int* alive, int* ticks) {
    Alive guard(alive);
    while (true) {
        co_await WaitForNextFrame();
        ++*ticks;
    }
}

struct CancelCase {
    const char* name;
    std::function<void(GameObject*, Host*)> act;
    bool stops;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CancelCase; without it a failing case would be printed as raw bytes.
void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << c.name;
}

class TaskCancelTest : public TaskTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(TaskCancelTest, OwnerDecidesWhetherTheTaskGoesOn) {
    int alive = 0, ticks = 0;
    host->StartTask(Forever(&alive, &ticks));
    Runner().RunFrames(2);
    GetParam().act(&host->gameObject(), host);
    Runner().RunFrames(3);
    // Sampled three frames after the act, so that a stop which takes effect a little later still
    // passes; from here on the count must stand still or rise by one a frame.
    int before = ticks;
    Runner().RunFrames(2);
    if (GetParam().stops) {
        EXPECT_EQ(alive, 0) << "coroutine frame freed";
        EXPECT_EQ(ticks, before) << "never resumed again";
    } else {
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(ticks, before + 2);
        host->StopAllTasks();  // the counters live on this stack
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. Disabling the component is the one case where the task goes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskCancelTest,
    ::testing::Values(
        CancelCase{"Deactivated", [](GameObject* g, Host*) { g->SetActive(false); }, true},
        CancelCase{"ParentDeactivated",
                   [](GameObject* g, Host*) {
                       // The object itself is never switched off here; it becomes inactive only
                       // through its new parent.
                       GameObject* p = GameObject::Create("p");
                       g->transform().SetParent(&p->transform());
                       p->SetActive(false);
                   },
                   true},
        CancelCase{"Destroyed", [](GameObject* g, Host*) { GameObject::Destroy(g); }, true},
        CancelCase{"Stopped", [](GameObject*, Host* h) { h->StopAllTasks(); }, true},
        CancelCase{"ComponentDisabled", [](GameObject*, Host* h) { h->SetEnabled(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

Task DeactivatesItself(GameObject* self, int* alive, int* after) {
    Alive guard(alive);
    co_await WaitForNextFrame();
    self->SetActive(false);
    ++*after;  // the task finishes this resume; it is freed when it next suspends
    co_await WaitForNextFrame();
    ++*after;
}

TEST_F(TaskTest, TaskMayDeactivateOrDestroyItsOwnObject) {
    int alive = 0, after = 0;
    host->StartTask(DeactivatesItself(&host->gameObject(), &alive, &after));
    Runner().RunFrames(3);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(after, 1);

    GameObject* other = GameObject::Create("other");
    Host* h = other->AddComponent<Host>();
    h->StartTask([](GameObject* self, int* a) -> Task {
        Alive guard(a);
        co_await WaitForNextFrame();
        GameObject::Destroy(self);
        // Far longer than the three frames run below, so the frame can be freed only by the
        // destruction, not by the wait ending.
        co_await WaitForSeconds(10);
    }(other, &alive));
    Runner().RunFrames(3);
    EXPECT_EQ(alive, 0);
}

TEST_F(TaskTest, StartingOnAnInactiveObjectRunsNothing) {
    host->gameObject().SetActive(false);
    host->StartTask(Steps(log));
    // Steps writes its first word before any wait, so an empty list shows that not even that part
    // ran.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(log_.Contains("inactive", LogType::Error));
}

}  // namespace
