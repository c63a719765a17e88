/*
 * Ties coroutine suspension to the current engine's scheduler. Nested tasks share one TaskRoot;
 * each wait records the innermost suspended coroutine there as leaf, with its resume condition,
 * and queues the root. Destroying the root unqueues it and frees the coroutine.
 */
#include "engine/core/Task.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

void Task::promise_type::unhandled_exception() {
    // Rethrowing recovers the exception's type. It is logged and goes no further, so an awaiting
    // parent carries on as if the child had finished.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Task ended by exception: ") + e.what());
    } catch (...) {
        Debug::LogException("Task ended by an unknown exception");
    }
}

bool Task::await_suspend(Handle parent) {
    auto& child = h_.promise();
    child.root = parent.promise().root;
    // Left empty for the first run, so a child that finishes at once returns here instead of
    // resuming a parent that is still suspending.
    child.continuation = nullptr;
    h_.resume();
    if (h_.done()) return false;
    child.continuation = parent;
    return true;
}

TaskRoot::~TaskRoot() {
    if (wait != WaitKind::None) {
        if (Engine* e = Engine::Current()) e->Scheduler().Unqueue(this);
    }
    // Child tasks held in this frame are destroyed with it.
    if (top) top.destroy();
}

void TaskHandle::Stop() {
    if (TaskRoot* r = root_.Get()) {
        if (Engine* e = Engine::Current()) e->Scheduler().Cancel(r);
    }
}

void TaskHandle::await_suspend(Task::Handle h) {
    // The weak reference reads as empty once the watched task is destroyed, which ends the wait.
    Ref<TaskRoot> watched = root_;
    task_detail::Enqueue(h, WaitKind::Until, 0, [watched] { return !watched; });
}

namespace task_detail {
void Enqueue(Task::Handle h, WaitKind kind, double resumeAt, std::function<bool()> until) {
    TaskRoot* root = h.promise().root;
    Engine* e = Engine::Current();
    if (!root || !e) return;
    root->leaf = h;
    if (root->cancelled) return;  // freed by the scheduler as soon as it suspends
    root->resumeAt = resumeAt;
    root->until = std::move(until);
    e->Scheduler().Enqueue(root, kind);
}

double Now(WaitKind kind) {
    Engine* e = Engine::Current();
    if (!e) return 0;
    return kind == WaitKind::Realtime ? e->Clock().realtime : e->Clock().time;
}
}  // namespace task_detail
