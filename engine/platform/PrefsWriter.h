#pragma once
// Commits the preference store's changes on a thread of its own, so that a disk that takes a
// second to sync never holds up a frame. Changes asked for while a commit runs wait and go out
// together with the next one: the newest value of each key wins, nothing is lost and nothing is
// written twice. A commit that fails puts its changes back under any newer ones, and they go out
// with the next commit asked for; a failing disk is not retried in a loop.
//
// The commit function owns the store's connection while it runs: it is called on one thread at
// a time, either the writer's or, for a commit made in place, the caller's.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

using PrefValue = std::variant<int, float, std::string>;
// The changes of a save by key: the new value, or nothing for a deleted key.
using PrefChanges = std::map<std::string, std::optional<PrefValue>, std::less<>>;

class PrefsWriter {
public:
    // Writes the changes in one transaction; returns the reason on failure, empty when committed.
    using Commit = std::function<std::string(const PrefChanges& changes)>;
    // `written` is called on the writer's thread after each of its commits (to tell the main
    // loop); never while the writer's lock is held.
    PrefsWriter(Commit commit, std::function<void()> written);
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;
    // Finishes the commit asked for, then stops the thread.
    ~PrefsWriter();

    // Adds `changes` to the next commit and asks for it; with nothing new and nothing left over
    // from a failed commit, asks for nothing and returns false. In place, the commit runs here once
    // the writer is idle (where a commit costs no disk wait, or no thread may touch the files);
    // otherwise the writer's thread runs it (started on first use) and this returns at once.
    bool Ask(PrefChanges changes, bool inPlace);
    // Waits until every commit asked for has ended; false when `deadline` came first.
    bool WaitIdle(std::chrono::steady_clock::time_point deadline);
    void WaitIdle();

    struct Status {
        bool kept = true;   // every change asked for is committed
        std::string error;  // why the last commit failed; empty when it succeeded
    };
    Status Look() const;

private:
    void Run();
    // Takes the asked-for changes for a commit; the lock is held.
    PrefChanges Take();
    // Settles a commit's outcome; the lock is held.
    void Settle(PrefChanges batch, std::string error);

    Commit commit_;
    std::function<void()> written_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: a commit is asked for, or stop
    std::condition_variable idle_;  // waiters: a commit has ended
    PrefChanges queued_;            // changes for the next commit
    bool asked_ = false;            // a commit of queued_ is asked for
    bool writing_ = false;          // a commit runs (and owns the connection)
    bool stop_ = false;
    std::string error_;
    std::thread thread_;
};
