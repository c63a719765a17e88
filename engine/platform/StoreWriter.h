#pragma once
// Commits a store's changes on a thread of its own, so that a disk that takes a second to sync
// never holds up a frame. Changes asked for while a commit runs wait and go out together with
// the next one, in one commit: nothing is lost and nothing is written twice. A commit that fails
// puts its changes back under any newer ones, and they go out with the next commit asked for; a
// failing disk is not retried in a loop.
//
// How changes combine is the store's: `Rules` says how newer changes join those waiting
// (`static void Join(Changes& waiting, Changes&& newer)`) and how a failed commit's go back
// under them (`static void PutBack(Changes& waiting, Changes&& failed)`). `Changes` has empty().
//
// The commit function owns the store's connection while it runs: it is called on one thread at
// a time, either the writer's or, for a commit made in place, the caller's.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

template <typename Changes, typename Rules>
class StoreWriter {
public:
    // Writes the changes in one transaction; returns the reason on failure, empty when committed.
    using Commit = std::function<std::string(const Changes& changes)>;
    // `written` is called on the writer's thread after each of its commits (to tell the main
    // loop); never while the writer's lock is held.
    StoreWriter(Commit commit, std::function<void()> written)
        : commit_(std::move(commit)), written_(std::move(written)) {}
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;
    // Finishes the commit asked for, then stops the thread.
    ~StoreWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    // Adds `changes` to the next commit and asks for it; with nothing new and nothing left over
    // from a failed commit, asks for nothing and returns false. In place, the commit runs here once
    // the writer is idle (where a commit costs no disk wait, or no thread may touch the files);
    // otherwise the writer's thread runs it (started on first use) and this returns at once.
    bool Ask(Changes changes, bool inPlace) {
        std::unique_lock lock(mutex_);
        Rules::Join(queued_, std::move(changes));
        if (queued_.empty()) return false;
        asked_ = true;
        if (!inPlace && !thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                // No thread to be had (a process at its limit): the commit waits for the disk
                // here rather than being lost.
                inPlace = true;
            }
        }
        if (inPlace) {
            idle_.wait(lock, [this] { return !writing_; });
            if (!asked_) return true;  // the writer took it meanwhile and has committed it
            Changes batch = Take();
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

    // Waits until every commit asked for has ended; false when `deadline` came first.
    bool WaitIdle(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        return idle_.wait_until(lock, deadline, [this] { return !asked_ && !writing_; });
    }
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !asked_ && !writing_; });
    }

    // Waits for the commit under way, then asks once more through `askAgain` (the store's own
    // save, which also tells its host) for what that commit left waiting if it failed, and waits
    // for that too: what was asked for before is not left behind by a commit that happened to be
    // running. False when `deadline` came first; without one, waits as long as it takes.
    template <typename AskAgain>
    bool Drain(std::optional<std::chrono::steady_clock::time_point> deadline, AskAgain&& askAgain) {
        const auto idle = [&] {
            if (!deadline) {
                WaitIdle();
                return true;
            }
            return WaitIdle(*deadline);
        };
        if (!idle()) return false;
        askAgain();
        return idle();
    }

    struct Status {
        bool kept = true;   // every change asked for is committed
        std::string error;  // why the last commit failed; empty when it succeeded
    };
    Status Look() const {
        std::lock_guard lock(mutex_);
        return {!asked_ && !writing_ && queued_.empty(), error_};
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || (asked_ && !writing_); });
            // What was asked for is written before the thread stops.
            if (!asked_ || writing_) return;
            Changes batch = Take();
            lock.unlock();
            std::string error = commit_(batch);
            lock.lock();
            Settle(std::move(batch), std::move(error));
            lock.unlock();
            if (written_) written_();
            lock.lock();
        }
    }

    // Takes the asked-for changes for a commit; the lock is held.
    Changes Take() {
        asked_ = false;
        writing_ = true;
        return std::exchange(queued_, {});
    }

    // Settles a commit's outcome; the lock is held.
    void Settle(Changes batch, std::string error) {
        if (!error.empty()) Rules::PutBack(queued_, std::move(batch));
        error_ = std::move(error);
        writing_ = false;
        idle_.notify_all();
    }

    Commit commit_;
    std::function<void()> written_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: a commit is asked for, or stop
    std::condition_variable idle_;  // waiters: a commit has ended
    Changes queued_;                // changes for the next commit
    bool asked_ = false;            // a commit of queued_ is asked for
    bool writing_ = false;          // a commit runs (and owns the connection)
    bool stop_ = false;
    std::string error_;
    std::thread thread_;
};
