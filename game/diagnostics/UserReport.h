#pragma once
// Sends usage reports: the report's text as one UDP datagram to the collector named by the
// setting Constant.DataServer ("host" or "host:port", port 8601 when absent). The datagram is
// sealed to the collector's public key Constant.ReportPublicKey (ReportSeal), or, with the
// setting UsageReports.Format at "legacy", the older AES-256-CBC datagram of the key and vector
// of the settings (AESHelper) for a collector that reads only that. Synchronous on the caller's
// thread; nothing is received and nothing is retried.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ReportData;

class UserReport {
public:
    struct Destination {
        std::string host;
        uint16_t port = 0;
    };

    // The datagram text of a report: the head, the four characters \r\n (backslash sequences,
    // not a line break), then the body.
    static std::string ReportText(const ReportData& report);
    // Logs "SendReportData : {0}" with the text and sends it; false when it was not sent.
    static bool SendReportData(const ReportData& report);
    // Seals (or encrypts) the text and sends it; a failure is logged as the warning
    // "Can not send data to {0},{1}" with the collector's host and the reason (false).
    static bool SendData(const std::string& data);
    // Reads a collector address: "host" or "host:port"; nothing when the port is not 1 to 65535.
    static std::optional<Destination> ParseDestination(std::string_view text);
    // The datagram of a text in the format the settings choose; nothing, with the reason in
    // `error`, when it cannot be made.
    static std::optional<std::vector<uint8_t>> Datagram(const std::string& data,
                                                        std::string& error);
};
