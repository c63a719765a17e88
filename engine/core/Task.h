#pragma once
// Frame tasks: C++20 coroutines that run across frames. A task is started by a component,
// runs synchronously up to its first wait, and is resumed by the frame loop when its wait is
// over. It stops (and its coroutine frame with all locals is destroyed) when its object is
// destroyed or deactivated, or when it is stopped by hand; it is never resumed afterwards.
//
//   Task Blink() {
//       while (true) {
//           co_await WaitForSeconds(3);
//           anim->Play("blink");
//       }
//   }
//   StartTask(Blink());

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

class TaskRoot;
class Component;

class [[nodiscard]] Task {
public:
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        TaskRoot* root = nullptr;
        std::coroutine_handle<> continuation;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a task runs it as part of the awaiting one, to its end. A child that finishes
    // without waiting continues the parent inline (no stack growth in long loops).
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, FixedUpdate, Seconds, Realtime, Until };

// One started task: the owner's record of a running coroutine and what it waits for.
class TaskRoot : public Object {
public:
    TaskRoot(Component* owner, Task::Handle top) : owner(owner), top(top), leaf(top) {}
    ~TaskRoot() override;

    Component* owner;
    Task::Handle top;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    std::function<bool()> until;
    bool running = false;
    bool cancelled = false;
};

// A weak handle to a started task.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(TaskRoot* root) : root_(root) {}
    bool IsRunning() const { return static_cast<bool>(root_); }
    // Stops the task now; its locals are destroyed. Harmless when it has already ended.
    void Stop();

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}

private:
    Ref<TaskRoot> root_;
};

namespace task_detail {
void Enqueue(Task::Handle h, WaitKind kind, double resumeAt = 0, std::function<bool()> until = {});
double Now(WaitKind kind);
}  // namespace task_detail

// Waits until the frame loop's next frame (after the per-frame callbacks).
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { task_detail::Enqueue(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

// Waits until the end of this frame, after rendering.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { task_detail::Enqueue(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

// Waits until the next physics step has run and its contact notices have been delivered.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) { task_detail::Enqueue(h, WaitKind::FixedUpdate); }
    void await_resume() const noexcept {}
};

// Waits for seconds of scaled game time; resumes on the first frame at or past the time.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        task_detail::Enqueue(h, WaitKind::Seconds, task_detail::Now(WaitKind::Seconds) + seconds);
    }
    void await_resume() const noexcept {}
};

// Waits for seconds of real time, unaffected by the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        task_detail::Enqueue(h, WaitKind::Realtime, task_detail::Now(WaitKind::Realtime) + seconds);
    }
    void await_resume() const noexcept {}
};

// Waits until the condition holds; it is tested once a frame from the next frame on.
// g++ 12 can destroy a temporary awaiter twice inside a co_await expression: when the condition
// captures something with a destructor (a shared_ptr), name the awaiter first
// (`WaitUntil w(...); co_await w;`).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        task_detail::Enqueue(h, WaitKind::Until, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};
