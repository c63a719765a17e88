// What reaches the usage-report collector. The first byte picks the path: 0, the bytes as a
// sealed datagram (which no fuzzer can seal, so nothing may pass); 1, the bytes as a legacy
// datagram; 2, the rest sealed to the collector's key (run, sequence and time first, then the
// text), so the window and the text reader see whatever a sender could seal.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "fuzz/FuzzQuiet.h"
#include "services/settings/Settings.h"
#include "tools/report-collector/ReportCollector.h"

namespace {

const ReportSeal::KeyPair& Keys() {
    // The X25519 private key of RFC 8410, section 10.3.
    static const ReportSeal::KeyPair keys = [] {
        ReportSeal::Key privateKey{};
        const uint8_t bytes[32] = {0xd4, 0xee, 0x72, 0xdb, 0xf9, 0x13, 0x58, 0x4a, 0xd5, 0xb6, 0xd8,
                                   0xf1, 0xf7, 0x69, 0xf8, 0xad, 0x3a, 0xfe, 0x7c, 0x28, 0xcb, 0xf1,
                                   0xd4, 0xfb, 0xe0, 0x97, 0xa8, 0x8f, 0x44, 0x75, 0x58, 0x42};
        std::memcpy(privateKey.data(), bytes, sizeof bytes);
        return ReportSeal::PairOf(privateKey).value();
    }();
    return keys;
}

uint64_t Read64(const uint8_t* at) {
    uint64_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = QuietLog() && [] {
        Settings::Override("Constant.AESKey", "0123456789abcdef0123456789abcdef");
        Settings::Override("Constant.AESIV", "fedcba9876543210");
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(480000));
    const auto collectorOf = [&](ReportCollector::Format format) {
        auto c = std::make_unique<ReportCollector>(
            ReportCollector::Config{format, Keys(), std::chrono::seconds(300)});
        c->SetClock([now] { return now; });
        return c;
    };
    using Kind = ReportCollector::Outcome::Kind;
    switch (data[0]) {
        case 0: {
            if (collectorOf(ReportCollector::Format::Sealed)->Take(rest, "fuzz").kind ==
                Kind::Report)
                __builtin_trap();
            break;
        }
        case 1: {
            auto got = collectorOf(ReportCollector::Format::Legacy)->Take(rest, "fuzz");
            if (got.kind == Kind::Report) ReportCollector::ToJsonLine(got.report);
            break;
        }
        case 2: {
            if (rest.size() < 24) return 0;
            ReportSeal::Content content;
            content.run = Read64(rest.data());
            content.sequence = Read64(rest.data() + 8);
            // Around the collector's clock, now and then far from it.
            content.sentAtMs = static_cast<int64_t>(Read64(rest.data() + 16));
            if ((content.sequence & 1) == 0)
                content.sentAtMs =
                    std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch())
                        .count() +
                    static_cast<int16_t>(content.sentAtMs) * 1000;
            content.text.assign(reinterpret_cast<const char*>(rest.data() + 24), rest.size() - 24);
            std::string error;
            auto datagram = ReportSeal::Seal(Keys().publicKey, content, error);
            if (!datagram) __builtin_trap();
            auto collector = collectorOf(ReportCollector::Format::Sealed);
            auto first = collector->Take(*datagram, "fuzz");
            if (first.kind == Kind::Report) {
                if (first.report.sequence != content.sequence || first.report.text != content.text)
                    __builtin_trap();
                ReportCollector::ToJsonLine(first.report);
                // Once only.
                if (collector->Take(*datagram, "fuzz").refusal !=
                    ReportCollector::Refusal::Replayed)
                    __builtin_trap();
            } else if (first.refusal != ReportCollector::Refusal::Stale &&
                       first.refusal != ReportCollector::Refusal::NotAReport) {
                __builtin_trap();
            }
            break;
        }
        default:
            break;
    }
    return 0;
}
