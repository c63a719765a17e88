/*
 * A mutex-guarded queue carries callables from posting threads to the frame loop. Post appends one
 * and wakes the loop, RunPending takes the whole batch and runs it in order, and DropPending
 * discards it unrun.
 */
#include "engine/core/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {
std::mutex mutex;
std::vector<std::function<void()>> pending;
// Set during static initialisation, on whichever thread performs it.
std::thread::id mainId = std::this_thread::get_id();
std::atomic<void (*)()> waker{nullptr};
}  // namespace

void MainThread::Wake() {
    if (auto wake = waker.load()) wake();
}

void MainThread::SetWake(void (*wake)()) {
    waker.store(wake);
}

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.push_back(std::move(work));
    }
    // Called with the lock released, so the waker may use the queue itself.
    Wake();
}

bool MainThread::IsCurrent() {
    return std::this_thread::get_id() == mainId;
}

size_t MainThread::PendingCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return pending.size();
}

void MainThread::RunPending() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(mutex);
        due.swap(pending);
    }
    // Work may post more; that waits for the next frame.
    for (auto& work : due)
        work();
}

void MainThread::DropPending() {
    // Destroyed after the lock is released, so a callable whose destructor posts cannot deadlock.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dropped.swap(pending);
    }
}
