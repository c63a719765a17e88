/*
 * Turns each finished request into atomic counter updates and works out percentiles from them on
 * demand. Record adds to a route's count and to one latency bucket, raises the route's maximum,
 * and counts the refusal if there was one. PercentileMs walks the buckets from fastest to slowest,
 * and ToJson gathers the results. The accesses are relaxed and no lock joins them, so a read
 * during recording may see one counter updated and another not yet.
 */
#include "rankd/service/Counters.h"

#include <algorithm>
#include <cmath>

namespace rankd {
namespace {

constexpr double kGrowth = 1.12;

// Bucket b takes times above 1.12^(b-1) and up to 1.12^b microseconds; bucket 0 takes everything
// up to 1, which also keeps zero away from the logarithm. For 1 ms, ln(1000) / ln(1.12) is about
// 60.95, so it lands in bucket 61, whose upper edge is about 1.005 ms. Times past the last edge
// share the last bucket.
int BucketOf(std::chrono::nanoseconds took, int buckets) {
    const double us = static_cast<double>(took.count()) / 1000.0;
    if (us <= 1) return 0;
    const int b = static_cast<int>(std::ceil(std::log(us) / std::log(kGrowth)));
    return std::min(b, buckets - 1);
}

double BucketUpperMs(int bucket) {
    return std::pow(kGrowth, bucket) / 1000.0;
}

}  // namespace

const char* RouteName(Route route) {
    switch (route) {
        case Route::SignIn:
            return "signin";
        case Route::Report:
            return "report";
        case Route::Query:
            return "query";
        case Route::Players:
            return "players";
        case Route::Health:
            return "health";
        case Route::Metrics:
            return "metrics";
        case Route::Other:
        case Route::Count:
            break;
    }
    return "other";
}

void Counters::Record(Route route, Refusal refusal, std::chrono::nanoseconds took) {
    PerRoute& r = routes_[static_cast<size_t>(route)];
    r.count.fetch_add(1, std::memory_order_relaxed);
    r.buckets[BucketOf(took, kBuckets)].fetch_add(1, std::memory_order_relaxed);
    const auto ns = static_cast<uint64_t>(took.count());
    uint64_t seen = r.maxNs.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`, so the loop ends once this time is stored or another
    // thread has stored one at least as large.
    while (ns > seen && !r.maxNs.compare_exchange_weak(seen, ns, std::memory_order_relaxed)) {
    }
    if (refusal != Refusal::None)
        refusals_[static_cast<size_t>(refusal)].fetch_add(1, std::memory_order_relaxed);
}

uint64_t Counters::Requests(Route route) const {
    return routes_[static_cast<size_t>(route)].count.load(std::memory_order_relaxed);
}

uint64_t Counters::Refusals(Refusal refusal) const {
    return refusals_[static_cast<size_t>(refusal)].load(std::memory_order_relaxed);
}

double Counters::PercentileMs(Route route, double q) const {
    const PerRoute& r = routes_[static_cast<size_t>(route)];
    uint64_t total = 0;
    for (const auto& b : r.buckets)
        total += b.load(std::memory_order_relaxed);
    if (total == 0) return 0;
    // The rank of the request looked for, rounded up: with 3 requests and q = 0.5 it is ceil(1.5)
    // = 2.
    const auto wanted = static_cast<uint64_t>(std::ceil(q * static_cast<double>(total)));
    // A bucket's upper edge, but never above the slowest request seen.
    const double maxMs = static_cast<double>(r.maxNs.load(std::memory_order_relaxed)) / 1e6;
    uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += r.buckets[i].load(std::memory_order_relaxed);
        // With q = 0 the rank is 0; the second test still skips the empty buckets ahead of the
        // first filled one.
        if (seen >= wanted && seen > 0) return std::min(BucketUpperMs(i), maxMs);
    }
    return maxMs;
}

nlohmann::json Counters::ToJson() const {
    nlohmann::json requests = nlohmann::json::object();
    nlohmann::json latency = nlohmann::json::object();
    uint64_t total = 0;
    for (size_t i = 0; i < routes_.size(); ++i) {
        const auto route = static_cast<Route>(i);
        const uint64_t n = Requests(route);
        total += n;
        requests[RouteName(route)] = n;
        if (n == 0) continue;
        latency[RouteName(route)] = {
            {"p50", PercentileMs(route, 0.50)},
            {"p90", PercentileMs(route, 0.90)},
            {"p99", PercentileMs(route, 0.99)},
            {"max", static_cast<double>(routes_[i].maxNs.load(std::memory_order_relaxed)) / 1e6}};
    }
    requests["total"] = total;
    nlohmann::json refusals = nlohmann::json::object();
    for (size_t i = 1; i < refusals_.size(); ++i)
        refusals[RefusalKind(static_cast<Refusal>(i))] = Refusals(static_cast<Refusal>(i));
    return {{"requests", requests}, {"refusals", refusals}, {"latency_ms", latency}};
}

}  // namespace rankd
