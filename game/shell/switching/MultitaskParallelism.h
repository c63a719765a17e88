#pragma once
// Runs several frame tasks side by side on its object and ends when the last of them has ended.
// The list is shared: one Execute at a time.

#include <vector>

#include "engine/core/Component.h"

class MultitaskParallelism : public Component {
public:
    std::vector<Task> enumeratorList;
    int finishCount = 0;

    // Appends a task; returns the runner so that adds can be chained.
    MultitaskParallelism& AddTask(Task task);
    Task Execute();
    Task ExecuteBack(Task task);
};
