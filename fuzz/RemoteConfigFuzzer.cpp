// Remote configuration: any served text yields tunables inside their ranges.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/FuzzQuiet.h"
#include "game/core/ConfigData.h"
#include "services/remoteconfig/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = QuietLog();
    (void)quiet;
    std::map<std::string, int> values;
    // Refused text is a fair outcome and ends the run; only what the reader accepts goes on to
    // ConfigData.
    if (!RemoteConfig::ParseServed(std::string(reinterpret_cast<const char*>(data), size),
                                   "remote-config.json", values)) {
        return 0;
    }
    ConfigData config;
    config.SetData(values);
    // The rules that would break with a bad value.
    if (config.GoldPlayValue() < 0 || config.FillLifeInteval() <= 0 ||
        config.GoldRewardInterval() <= 0 || config.BallScore() < 0) {
        // A trap ends the process, which the fuzzer records as a failure of this input. Zero
        // passes for the gold and the score but not for the two intervals.
        __builtin_trap();
    }
    for (const auto& [engine, weight] : config.AdsWeight())
        if (weight < 0) __builtin_trap();
    for (BoosterType type : kBoosterTypes) {
        if (config.BoosterPrice(type) < 0 || config.BoosterLimit(type) < 0) __builtin_trap();
    }
    // Stricter than the loop above: for this booster only 0 or 1 is in range.
    if (config.BoosterLimit(BoosterType::FiveMoreBalls) > 1) __builtin_trap();
    return 0;
}
