#pragma once
// The receiving end of the usage report: a UDP socket bound to one address (loopback unless told
// otherwise) that opens each datagram, splits the text at the four characters \r\n into the JSON
// head and the body, and hands back the report.
//
// Sealed datagrams (the default) are opened with the collector's key pair; one that was altered,
// sealed to another key, sent before (the same run and sequence number) or sent longer ago (or
// further ahead) than the window is refused. Legacy datagrams (AES-256-CBC with the settings' key
// and vector) carry no such protection and are read only when chosen. A refused datagram is
// counted by kind and described, never fatal.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "game/diagnostics/ReportSeal.h"
#include "tools/report-collector/ReplayWindow.h"

class ReportCollector {
public:
    enum class Format { Sealed, Legacy };
    static constexpr std::chrono::seconds DefaultMaxAge{300};

    struct Config {
        Format format = Format::Sealed;
        ReportSeal::KeyPair keys;  // sealed: the collector's own
        // Sealed: how far a datagram's time may lie from the collector's clock.
        std::chrono::seconds maxAge = DefaultMaxAge;
    };

    // Why a datagram was refused.
    enum class Refusal {
        Malformed,   // too short or of an unknown version (sealed); no whole cipher blocks (legacy)
        WrongKey,    // sealed to another collector's key
        Tampered,    // sealed: the tag does not match; legacy: the padding is wrong
        Stale,       // sent longer ago, or further ahead, than the window
        Replayed,    // had before
        NotAReport,  // opens, but holds no head and body
    };
    static constexpr size_t RefusalKinds = 6;
    static const char* RefusalName(Refusal refusal);

    struct Report {
        std::string text;  // the datagram's text, as sent
        nlohmann::ordered_json head;
        std::string body;
        std::string from;       // "address:port" of the sender
        uint64_t sequence = 0;  // sealed: the sender's sequence number, and when it sent it
        int64_t sentAtMs = 0;
    };

    struct Outcome {
        enum class Kind { Nothing, Report, Refused } kind = Kind::Nothing;
        Report report;                         // for Report
        Refusal refusal = Refusal::Malformed;  // for Refused
        std::string error;                     // for Refused: what was wrong
        std::string from;
    };

    explicit ReportCollector(Config config);
    ~ReportCollector();
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;

    // Binds to an IPv4 address and port (0 picks a free one); false with `error` set.
    bool Open(const std::string& address, uint16_t port, std::string& error);
    // The port bound to.
    uint16_t Port() const { return port_; }

    // Waits up to `timeout` for one datagram and takes it.
    Outcome Receive(std::chrono::milliseconds timeout);
    // Takes one datagram as if it had arrived from `from`.
    Outcome Take(std::span<const uint8_t> datagram, const std::string& from);

    // The clock datagrams' times are held against (the system's unless a test sets another).
    void SetClock(std::function<std::chrono::system_clock::time_point()> clock);

    // Reports taken and datagrams refused so far, in all and of one kind; the refusals by kind
    // as "2 tampered, 1 replayed" (empty when none).
    int Reports() const { return reports_; }
    int Refused() const;
    int Refused(Refusal refusal) const { return refused_[static_cast<size_t>(refusal)]; }
    std::string RefusedByKind() const;

    // Splits a datagram's text into its head and body; nothing, with `error` set, when it is no
    // report.
    static std::optional<Report> ParseText(std::string text, std::string& error);
    // One line of output: {"time":...,"from":...,"reportType":...,"systemInfo":...,"body":...},
    // with "sequence" and "sentAt" of a sealed report.
    static std::string ToJsonLine(const Report& report);

private:
    std::optional<Report> OpenSealed(std::span<const uint8_t> datagram, Refusal& refusal,
                                     std::string& error);
    std::optional<Report> OpenLegacy(std::span<const uint8_t> datagram, Refusal& refusal,
                                     std::string& error);

    Config config_;
    ReplayWindow replays_;
    std::function<std::chrono::system_clock::time_point()> clock_;
    int fd_ = -1;
    uint16_t port_ = 0;
    int reports_ = 0;
    std::array<int, RefusalKinds> refused_{};
};
