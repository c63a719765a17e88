#pragma once
// The receiving end of the usage report: a UDP socket bound to one address (loopback unless told
// otherwise) that decrypts each datagram, splits the text at the four characters \r\n into the
// JSON head and the body, and hands back the report. A datagram that does not decrypt or parse
// is counted and described, never fatal.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

class ReportCollector {
public:
    struct Report {
        std::string text;  // the decrypted datagram text, as sent
        nlohmann::ordered_json head;
        std::string body;
        std::string from;  // "address:port" of the sender
    };

    struct Outcome {
        enum class Kind { Nothing, Report, Garbage } kind = Kind::Nothing;
        Report report;      // for Report
        std::string error;  // for Garbage: why it was refused
        std::string from;
    };

    ReportCollector() = default;
    ~ReportCollector();
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;

    // Binds to an IPv4 address and port (0 picks a free one); false with `error` set.
    bool Open(const std::string& address, uint16_t port, std::string& error);
    // The port bound to.
    uint16_t Port() const { return port_; }

    // Waits up to `timeout` for one datagram.
    Outcome Receive(std::chrono::milliseconds timeout);

    // Reports received and datagrams refused so far.
    int Reports() const { return reports_; }
    int Garbage() const { return garbage_; }

    // Decrypts and splits one datagram; nothing, with `error` set, when it is no report.
    static std::optional<Report> Parse(std::span<const uint8_t> datagram, std::string& error);
    // One line of output: {"time":...,"from":...,"reportType":...,"systemInfo":...,"body":...}.
    static std::string ToJsonLine(const Report& report);

private:
    int fd_ = -1;
    uint16_t port_ = 0;
    int reports_ = 0;
    int garbage_ = 0;
};
