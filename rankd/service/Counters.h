#pragma once
// What the service has done since it started: requests by route, refusals by kind, and each
// route's latency as a histogram (buckets 12 % apart, from a microsecond up), read out as
// percentiles. Lock-free: every worker thread records into it at once.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "rankd/service/BoardStore.h"

namespace rankd {

enum class Route { SignIn, Report, Query, Players, Health, Metrics, Other, Count };
const char* RouteName(Route route);

class Counters {
public:
    void Record(Route route, Refusal refusal, std::chrono::nanoseconds took);
    uint64_t Requests(Route route) const;
    uint64_t Refusals(Refusal refusal) const;
    // The latency below which the share `q` (0 to 1) of a route's requests came, in ms.
    double PercentileMs(Route route, double q) const;
    nlohmann::json ToJson() const;

private:
    static constexpr int kBuckets = 170;
    struct PerRoute {
        std::atomic<uint64_t> count{0};
        std::atomic<uint64_t> maxNs{0};
        std::array<std::atomic<uint64_t>, kBuckets> buckets{};
    };
    std::array<PerRoute, static_cast<size_t>(Route::Count)> routes_{};
    std::array<std::atomic<uint64_t>, static_cast<size_t>(Refusal::Count)> refusals_{};
};

}  // namespace rankd
