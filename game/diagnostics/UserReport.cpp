/*
 * Sends a usage report as a single UDP datagram to the address held in the settings.
 * SendReportData joins the report's parts into text, SendData finds the destination, Datagram
 * encrypts the text in the configured format, and SendDatagram makes the system calls on the
 * calling thread. A failing step leaves its reason in `error`, which SendData logs as a warning
 * before returning false. The settings are read anew for each send, while the run number and the
 * sequence last as long as the process.
 */
#include "game/diagnostics/UserReport.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "game/core/Constant.h"
#include "game/diagnostics/AESHelper.h"
#include "game/diagnostics/ReportData.h"
#include "game/diagnostics/ReportSeal.h"
#include "services/settings/Settings.h"

namespace {

constexpr int kReceiveTimeoutMs = 5000;

// Closes the socket however the send ends.
struct Socket {
    // -1 means no socket; 0 is a valid descriptor, hence the test for >= 0 below.
    int fd = -1;
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

// Sends the bytes as one datagram; the reason of a failure in `error`.
bool SendDatagram(const UserReport::Destination& to, const std::vector<uint8_t>& bytes,
                  std::string& error) {
    addrinfo hints{};
    // IPv4 only, matching the AF_INET socket made below; a host with no IPv4 address fails at the
    // lookup.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(to.port);
    if (int rc = getaddrinfo(to.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        // getaddrinfo has its own error codes, so the text comes from gai_strerror and not from
        // errno.
        error = gai_strerror(rc);
        return false;
    }
    // Made only after a successful lookup, when there is a list to free. Only its first address is
    // tried.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    Socket s{socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    if (s.fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Split into whole seconds and microseconds: 5000 gives 5 and 0, and 1500 would give 1 and
    // 500000.
    timeval timeout{kReceiveTimeoutMs / 1000, (kReceiveTimeoutMs % 1000) * 1000};
    setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // On a UDP socket this sends nothing; it fixes the destination, so that send needs no address.
    if (connect(s.fd, found->ai_addr, found->ai_addrlen) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const ssize_t sent = send(s.fd, bytes.data(), bytes.size(), 0);
    if (sent < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (static_cast<size_t>(sent) != bytes.size()) {
        error = "the datagram was cut short";
        return false;
    }
    // The local system has taken the datagram; whether it arrives is not known here.
    return true;
}

}  // namespace

std::string UserReport::ReportText(const ReportData& report) {
    // A result report has an empty body, so its text ends with the separator; a launch report has
    // its marker after it.
    return report.GetHeadData() + "\\r\\n" + report.GetBodyData();
}

bool UserReport::SendReportData(const ReportData& report) {
    const std::string text = ReportText(report);
    // Logged before the send, so the text is in the log even when sending fails.
    Debug::Log("SendReportData : {0}", text);
    return SendData(text);
}

bool UserReport::SendData(const std::string& data) {
    const std::string setting = Settings::Get(Constant::DataServer);
    const auto to = ParseDestination(setting);
    // When the setting does not parse, the warning shows it as it was written.
    const std::string host = to ? to->host : setting;
    std::string error;
    if (!to) {
        error = "the address is not host or host:port";
    } else if (auto bytes = Datagram(data, error)) {
        if (SendDatagram(*to, *bytes, error)) return true;
    }
    Debug::LogWarning("Can not send data to {0},{1}", host, error);
    return false;
}

std::optional<std::vector<uint8_t>> UserReport::Datagram(const std::string& data,
                                                         std::string& error) {
#ifdef __EMSCRIPTEN__
    // The web page has no cipher, so it sends nothing; said once.
    static bool said = false;
    if (!said) {
        said = true;
        Debug::LogWarning("Usage reports are not available in the browser (no cipher)");
    }
    (void)data;
    error = "no cipher in the browser";
    return std::nullopt;
#else
    const std::string format = Settings::Get(Constant::UsageReportsFormat);
    // The comparison is exact: "Legacy" is refused by the test below.
    if (format == "legacy") {
        auto bytes = AESHelper::Encrypt(data);
        if (!bytes) error = "the report could not be encrypted";
        return bytes;
    }
    // An empty setting means sealed. An unknown word is refused instead of falling back, so a
    // misspelling shows up in the log.
    if (!format.empty() && format != "sealed") {
        error =
            fmt::format("the setting {} must be sealed or legacy", Constant::UsageReportsFormat);
        return std::nullopt;
    }
    const std::string keyText = Settings::Get(Constant::ReportPublicKey);
    if (keyText.empty()) {
        error = fmt::format("no collector public key is set ({}; report-collector prints it)",
                            Constant::ReportPublicKey);
        return std::nullopt;
    }
    const auto key = ReportSeal::FromBase64(keyText);
    // Checks only the form of the text; a well-formed key that cannot be used for the agreement is
    // refused later, by Seal.
    if (!key) {
        error = fmt::format("the setting {} is not a public key (44 characters of base64)",
                            Constant::ReportPublicKey);
        return std::nullopt;
    }
    // One run number per process and a sequence within it: with the time, what the collector
    // needs to refuse a datagram it has had before.
    static const uint64_t run = ReportSeal::NewRun();
    // Atomic, so that reports sent from several threads get different numbers.
    static std::atomic<uint64_t> sequence{0};
    ReportSeal::Content content;
    content.run = run;
    // The first report gets 1. A number is used up even when sealing or sending then fails, so
    // gaps in the sequence are normal.
    content.sequence = ++sequence;
    content.sentAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    content.text = data;
    return ReportSeal::Seal(*key, content, error);
#endif
}

std::optional<UserReport::Destination> UserReport::ParseDestination(std::string_view text) {
    // Starts from the whole text as the host with the default port; a colon replaces both.
    Destination d{std::string(text), static_cast<uint16_t>(Constant::DataPort)};
    const auto colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        d.host = std::string(text.substr(0, colon));
        const std::string_view digits = text.substr(colon + 1);
        unsigned port = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // Parsing must consume all the digits: "host:", "host:80x" and "host:70000" are refused,
        // and so is port 0.
        if (ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
            return std::nullopt;
        d.port = static_cast<uint16_t>(port);
    }
    // Catches both an empty setting and one such as ":80".
    if (d.host.empty()) return std::nullopt;
    return d;
}
