// What sealing a usage report costs the game, and opening one the collector: a launch report's
// text, sealed to a fresh key pair; opening a sound datagram and refusing an altered one.
#include <benchmark/benchmark.h>

#include <string>

#include "game/diagnostics/ReportSeal.h"

namespace {

const std::string kText = R"({"systemInfo":"0.1.0,435e9a9a05f82f204a51698865c948fb,host,Desktop,)"
                          R"(Linux 6.1.0","reportType":101}\r\n1111111111111111111111111111111111)";

void BM_Seal(benchmark::State& state) {
    const auto keys = ReportSeal::NewKeyPair().value();
    uint64_t sequence = 0;
    std::string error;
    for (auto _ : state) {
        auto datagram = ReportSeal::Seal(keys.publicKey, {1, ++sequence, 0, kText}, error);
        benchmark::DoNotOptimize(datagram);
    }
}
BENCHMARK(BM_Seal);

void BM_Open(benchmark::State& state) {
    const auto keys = ReportSeal::NewKeyPair().value();
    std::string error;
    auto datagram = ReportSeal::Seal(keys.publicKey, {1, 1, 0, kText}, error).value();
    // state.range(0): 0 opens the datagram as sent, 1 one with a bit flipped in its tag.
    if (state.range(0) == 1) datagram.back() ^= 1;
    ReportSeal::Fault fault{};
    for (auto _ : state) {
        auto content = ReportSeal::Open(keys, datagram, fault);
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
