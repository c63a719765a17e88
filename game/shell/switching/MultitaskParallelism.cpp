/*
 * Starts each added task inside a wrapper that counts it when it ends, waits frame by frame until
 * all are counted, then empties list and count for the next run.
 */
#include "game/shell/switching/MultitaskParallelism.h"

MultitaskParallelism& MultitaskParallelism::AddTask(Task task) {
    enumeratorList.push_back(std::move(task));
    return *this;
}

Task MultitaskParallelism::Execute() {
    const int count = static_cast<int>(enumeratorList.size());
    for (Task& task : enumeratorList)
        StartTask(ExecuteBack(std::move(task)));
    while (finishCount != count)
        co_await WaitForNextFrame();
    enumeratorList.clear();
    finishCount = 0;
}

Task MultitaskParallelism::ExecuteBack(Task task) {
    co_await std::move(task);
    ++finishCount;
}
