#include "engine/platform/DataFolderSync.h"

#include <set>

#include "engine/core/Debug.h"

namespace {

struct SyncState {
    DataFolderSync::WriteBack start;
    std::set<std::string> changed;
    std::vector<std::string> carried;  // the files the running write-back carries
    uint64_t requested = 0;
    uint64_t kept = 0;
    uint64_t inFlight = 0;  // the request the running write-back carries; 0 when none runs
    std::string reported;   // the last failure logged, so that a lasting fault is said once
};

SyncState& State() {
    static SyncState state;
    return state;
}

void Begin(SyncState& s) {
    s.inFlight = s.requested;
    s.carried.assign(s.changed.begin(), s.changed.end());
    s.changed.clear();
    s.start(s.carried);
}

}  // namespace

void DataFolderSync::Install(WriteBack start) {
    SyncState& s = State();
    s.start = std::move(start);
    s.inFlight = 0;
    s.changed.clear();
    if (!s.start) s.kept = s.requested;
}

bool DataFolderSync::Installed() {
    return static_cast<bool>(State().start);
}

uint64_t DataFolderSync::Request(const std::string& changedFile) {
    SyncState& s = State();
    const uint64_t number = ++s.requested;
    if (s.start && !changedFile.empty()) s.changed.insert(changedFile);
    if (!s.start) {
        s.kept = number;
    } else if (s.inFlight == 0) {
        Begin(s);
    }
    return number;
}

void DataFolderSync::Completed(bool ok, const std::string& error) {
    SyncState& s = State();
    if (s.inFlight == 0) return;  // an answer nobody waits for (after Install)
    if (ok) {
        s.kept = s.inFlight;
        if (!s.reported.empty()) {
            Debug::Log("The data folder is written back again");
            s.reported.clear();
        }
    } else {
        // The next write-back carries these files again.
        s.changed.insert(s.carried.begin(), s.carried.end());
    }
    if (!ok && error != s.reported) {
        s.reported = error;
        Debug::LogError(
            "The data folder could not be written back ({0}); the progress since is "
            "kept with the next write that succeeds",
            error);
    }
    s.inFlight = 0;
    // Writes made while this one ran are carried by the next; a failed one is not retried on
    // its own (the next request or the host's own timer tries again).
    if (ok && s.requested > s.kept) Begin(s);
}

uint64_t DataFolderSync::Kept() {
    return State().kept;
}

bool DataFolderSync::Pending() {
    const SyncState& s = State();
    return s.kept < s.requested;
}
