/*
 * Tells new messages from late or repeated ones, using a set of ids to find repeats and a map
 * ordered by sending time to find the oldest. Admit adds to both and Forget removes from both, so
 * they stay in step.
 */
#include "tools/report-collector/ReplayWindow.h"

#include <algorithm>
#include <limits>

ReplayWindow::ReplayWindow(std::chrono::milliseconds maxAge, size_t capacity)
    : maxAgeMs_(maxAge.count()),
      capacity_(std::max<size_t>(capacity, 1)),
      forgottenUpTo_(std::numeric_limits<int64_t>::min()) {}

void ReplayWindow::Forget(std::multimap<int64_t, Id>::iterator oldest) {
    forgottenUpTo_ = std::max(forgottenUpTo_, oldest->first);
    seen_.erase(oldest->second);
    bySentAt_.erase(oldest);
}

ReplayWindow::Verdict ReplayWindow::Admit(uint64_t run, uint64_t sequence, int64_t sentAtMs,
                                          int64_t nowMs) {
    // Differences, not sums, so that no time a sender writes can overflow.
    const bool tooOld = sentAtMs<nowMs&& static_cast<uint64_t>(nowMs) -
                                 static_cast<uint64_t>(sentAtMs)> static_cast<uint64_t>(maxAgeMs_);
    const bool tooNew =
        sentAtMs > nowMs && static_cast<uint64_t>(sentAtMs) - static_cast<uint64_t>(nowMs) >
                                static_cast<uint64_t>(maxAgeMs_);
    if (tooOld || tooNew) return Verdict::Stale;
    while (!bySentAt_.empty() && nowMs - bySentAt_.begin()->first > maxAgeMs_)
        Forget(bySentAt_.begin());
    if (sentAtMs <= forgottenUpTo_) return Verdict::Stale;
    const Id id{run, sequence};
    if (!seen_.insert(id).second) return Verdict::Replayed;
    bySentAt_.emplace(sentAtMs, id);
    // With room for 2, taking times 10, 20 and 30 forgets 10; from then on anything sent at 10 or
    // earlier is stale, even inside the window.
    if (seen_.size() > capacity_) Forget(bySentAt_.begin());
    return Verdict::Fresh;
}
