#pragma once
// The collector's memory of the sealed datagrams it took: a datagram is fresh when its time is
// within the window around the collector's clock and its run and sequence number have not
// arrived before. What left the window is forgotten, which costs nothing, since a datagram that
// old is refused as stale anyway; past `capacity` remembered datagrams the oldest are forgotten
// too, and everything sent at or before the newest forgotten one is then refused as stale, so a
// flood of datagrams can neither grow the memory nor open a door to a replay.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

class ReplayWindow {
public:
    enum class Verdict { Fresh, Stale, Replayed };

    explicit ReplayWindow(std::chrono::milliseconds maxAge, size_t capacity = size_t{1} << 20);

    // Whether the datagram of `run` and `sequence`, sent at `sentAtMs` (Unix ms), is fresh at
    // `nowMs`; a fresh one is remembered.
    Verdict Admit(uint64_t run, uint64_t sequence, int64_t sentAtMs, int64_t nowMs);

    size_t Remembered() const { return seen_.size(); }

private:
    using Id = std::pair<uint64_t, uint64_t>;
    void Forget(std::multimap<int64_t, Id>::iterator oldest);

    int64_t maxAgeMs_;
    size_t capacity_;
    std::set<Id> seen_;
    std::multimap<int64_t, Id> bySentAt_;
    // Datagrams sent at or before this moment may have been forgotten.
    int64_t forgottenUpTo_;
};
