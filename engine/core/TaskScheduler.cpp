/*
 * Runs coroutine tasks owned by components and parks each waiting one in a queue for its point of
 * the frame. Start stores a TaskRoot in the owner's list, and Resume runs it until it suspends or
 * finishes. The queues hold plain pointers beside that ownership, so Cancel takes a root out of
 * its queue before letting go of it. The public resume methods go through Drain, which tests
 * whether a task is due.
 */
#include "engine/core/TaskScheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/Component.h"

TaskScheduler::~TaskScheduler() = default;

TaskHandle TaskScheduler::Start(Component& owner, Task task) {
    if (!task.Valid()) return {};
    auto top = task.Release();
    auto root = std::make_unique<TaskRoot>(&owner, top);
    top.promise().root = root.get();
    TaskRoot* raw = root.get();
    owner.tasks_.push_back(std::move(root));
    // Made before Resume, because a task that finishes without waiting is removed from its owner
    // in there; raw is not used afterwards.
    TaskHandle handle(raw);
    Resume(raw);
    return handle;
}

void TaskScheduler::Cancel(TaskRoot* root) {
    if (!root || root->cancelled) return;
    root->cancelled = true;
    Unqueue(root);
    Component* owner = root->owner;
    auto it = std::find_if(owner->tasks_.begin(), owner->tasks_.end(),
                           [root](const std::unique_ptr<TaskRoot>& r) { return r.get() == root; });
    if (it == owner->tasks_.end()) return;
    // Ownership is moved out before the erase, so the root outlives its slot. Unless it goes to
    // the graveyard, it is freed when this method returns.
    std::unique_ptr<TaskRoot> owned = std::move(*it);
    owner->tasks_.erase(it);
    // A task cannot free its own frame while it runs; it goes once it suspends.
    if (root->running) graveyard_.push_back(std::move(owned));
}

TaskScheduler::Queue& TaskScheduler::QueueFor(WaitKind kind) {
    switch (kind) {
        case WaitKind::NextFrame:
            return nextFrame_;
        case WaitKind::EndOfFrame:
            return endOfFrame_;
        case WaitKind::FixedUpdate:
            return fixed_;
        case WaitKind::Seconds:
            return seconds_;
        case WaitKind::Realtime:
            return realtime_;
        case WaitKind::Until:
        case WaitKind::None:
            break;
    }
    return until_;
}

void TaskScheduler::Enqueue(TaskRoot* root, WaitKind kind) {
    root->wait = kind;
    QueueFor(kind).pending.push_back(root);
}

void TaskScheduler::Unqueue(TaskRoot* root) {
    if (root->wait == WaitKind::None) return;
    Queue& q = QueueFor(root->wait);
    std::erase(q.pending, root);
    // Blanked, not erased: Drain walks this vector by index, and a shift would make it skip a
    // task.
    std::replace(q.processing.begin(), q.processing.end(), root, static_cast<TaskRoot*>(nullptr));
    root->wait = WaitKind::None;
}

void TaskScheduler::Resume(TaskRoot* root) {
    // Cleared before the run, since the task may enqueue itself again during it and that new wait
    // must survive.
    root->wait = WaitKind::None;
    root->until = nullptr;
    root->running = true;
    root->leaf.resume();
    root->running = false;
    // The task was cancelled during its own run, so Cancel left it in the graveyard. Erasing it
    // ends the root, hence the return before it is read again.
    if (root->cancelled) {
        std::erase_if(graveyard_,
                      [root](const std::unique_ptr<TaskRoot>& r) { return r.get() == root; });
        return;
    }
    if (root->top.done()) root->owner->RemoveTask(root);
}

template <typename Ready>
void TaskScheduler::Drain(Queue& q, Ready&& ready) {
    if (q.pending.empty()) return;
    // Tasks that wait again while this runs land in the emptied pending list, so one asking for
    // the next frame is not resumed twice in a pass.
    q.processing.swap(q.pending);
    for (size_t i = 0; i < q.processing.size(); ++i) {
        TaskRoot* r = q.processing[i];
        if (!r) continue;
        q.processing[i] = nullptr;
        if (ready(r)) {
            Resume(r);
        } else {
            q.pending.push_back(r);
        }
    }
    q.processing.clear();
}

void TaskScheduler::ResumeNextFrame() {
    Drain(nextFrame_, [](TaskRoot*) { return true; });
}

void TaskScheduler::ResumeTimed(double gameTime, double realTime) {
    Drain(seconds_, [gameTime](TaskRoot* r) { return r->resumeAt <= gameTime; });
    // Runs second, so a task resumed above that starts a real-time wait already due continues in
    // this same call.
    Drain(realtime_, [realTime](TaskRoot* r) { return r->resumeAt <= realTime; });
}

void TaskScheduler::ResumeConditions() {
    Drain(until_, [](TaskRoot* r) { return !r->until || r->until(); });
}

void TaskScheduler::ResumeFixedUpdate() {
    Drain(fixed_, [](TaskRoot*) { return true; });
}

void TaskScheduler::ResumeEndOfFrame() {
    Drain(endOfFrame_, [](TaskRoot*) { return true; });
}

size_t TaskScheduler::WaitingCount() const {
    return nextFrame_.pending.size() + endOfFrame_.pending.size() + fixed_.pending.size() +
           seconds_.pending.size() + realtime_.pending.size() + until_.pending.size();
}

double TaskScheduler::SecondsUntilDue(double gameTime, double realTime, float timeScale) const {
    if (!nextFrame_.pending.empty() || !endOfFrame_.pending.empty() || !fixed_.pending.empty() ||
        !until_.pending.empty()) {
        return 0;
    }
    // With resumeAt 12, game time 10 and time scale 0.5, a game-time wait is due in 4 real
    // seconds. Overdue waits come out negative and are raised to 0.
    double due = std::numeric_limits<double>::infinity();
    if (timeScale > 0) {
        for (const TaskRoot* r : seconds_.pending)
            due = std::min(due, (r->resumeAt - gameTime) / timeScale);
    }
    for (const TaskRoot* r : realtime_.pending)
        due = std::min(due, r->resumeAt - realTime);
    return std::max(due, 0.0);
}
