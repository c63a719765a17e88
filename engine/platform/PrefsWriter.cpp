#include "engine/platform/PrefsWriter.h"

#include <system_error>
#include <utility>

PrefsWriter::PrefsWriter(Commit commit, std::function<void()> written)
    : commit_(std::move(commit)), written_(std::move(written)) {}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool PrefsWriter::Ask(PrefChanges changes, bool inPlace) {
    std::unique_lock lock(mutex_);
    for (auto& [key, value] : changes)
        queued_.insert_or_assign(key, std::move(value));
    if (queued_.empty()) return false;
    asked_ = true;
    if (!inPlace && !thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had (a process at its limit): the save waits for the disk here
            // rather than being lost.
            inPlace = true;
        }
    }
    if (inPlace) {
        idle_.wait(lock, [this] { return !writing_; });
        if (!asked_) return true;  // the writer took it meanwhile and has committed it
        PrefChanges batch = Take();
        lock.unlock();
        std::string error = commit_(batch);
        lock.lock();
        Settle(std::move(batch), std::move(error));
        return true;
    }
    lock.unlock();
    wake_.notify_one();
    return true;
}

bool PrefsWriter::WaitIdle(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return idle_.wait_until(lock, deadline, [this] { return !asked_ && !writing_; });
}

void PrefsWriter::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !asked_ && !writing_; });
}

PrefsWriter::Status PrefsWriter::Look() const {
    std::lock_guard lock(mutex_);
    return {!asked_ && !writing_ && queued_.empty(), error_};
}

void PrefsWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (asked_ && !writing_); });
        // What was asked for is written before the thread stops.
        if (!asked_ || writing_) return;
        PrefChanges batch = Take();
        lock.unlock();
        std::string error = commit_(batch);
        lock.lock();
        Settle(std::move(batch), std::move(error));
        lock.unlock();
        if (written_) written_();
        lock.lock();
    }
}

PrefChanges PrefsWriter::Take() {
    asked_ = false;
    writing_ = true;
    return std::exchange(queued_, {});
}

void PrefsWriter::Settle(PrefChanges batch, std::string error) {
    if (!error.empty()) {
        // Changes asked for since are newer: they stay, the failed ones fill in around them.
        for (auto& [key, value] : batch)
            queued_.try_emplace(key, std::move(value));
    }
    error_ = std::move(error);
    writing_ = false;
    idle_.notify_all();
}
