#pragma once
// Keeps the waiting frame tasks and resumes them at their point of the frame loop.

#include <memory>
#include <vector>

#include "engine/core/Task.h"

class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    // Starts a task for its owner: runs it to its first wait.
    TaskHandle Start(Component& owner, Task task);
    // Stops a task; if it is running right now, it is freed as soon as it next suspends.
    void Cancel(TaskRoot* root);

    void Enqueue(TaskRoot* root, WaitKind kind);
    void Unqueue(TaskRoot* root);

    void ResumeNextFrame();
    void ResumeTimed(double gameTime, double realTime);
    void ResumeConditions();
    void ResumeFixedUpdate();
    void ResumeEndOfFrame();

    size_t WaitingCount() const;
    // Real seconds until a waiting task is due: 0 while one waits for the next frame, the end of
    // a frame, a physics step or a condition (those look every frame); infinity when none waits.
    // Game-time waits stand still while the time scale is 0.
    double SecondsUntilDue(double gameTime, double realTime, float timeScale) const;

private:
    struct Queue {
        std::vector<TaskRoot*> pending;
        std::vector<TaskRoot*> processing;
    };
    Queue& QueueFor(WaitKind kind);
    void Resume(TaskRoot* root);
    template <typename Ready>
    void Drain(Queue& q, Ready&& ready);

    Queue nextFrame_, endOfFrame_, fixed_, seconds_, realtime_, until_;
    std::vector<std::unique_ptr<TaskRoot>> graveyard_;
};
