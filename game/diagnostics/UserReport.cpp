/*
 * Turns a report into text, encrypts it and sends it as a single IPv4 UDP datagram. SendReportData
 * builds and logs the text, then SendData reads the collector's address from the settings,
 * encrypts and hands the bytes to SendDatagram. The address is parsed anew on each send, so no
 * state is kept between calls. Failures at any of these steps meet in one warning and a false
 * result.
 */
#include "game/diagnostics/UserReport.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Debug.h"
#include "game/core/Constant.h"
#include "game/diagnostics/AESHelper.h"
#include "game/diagnostics/ReportData.h"
#include "services/settings/Settings.h"

namespace {

constexpr int kReceiveTimeoutMs = 5000;

// Closes the socket however the send ends.
struct Socket {
    int fd = -1;
    ~Socket() {
        // Zero is a valid descriptor; only the -1 of a failed socket() is left alone.
        if (fd >= 0) close(fd);
    }
};

// Sends the bytes as one datagram; the reason of a failure in `error`.
bool SendDatagram(const UserReport::Destination& to, const std::vector<uint8_t>& bytes,
                  std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(to.port);
    if (int rc = getaddrinfo(to.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        error = gai_strerror(rc);
        return false;
    }
    // Owns the resolver's list until the function returns, since connect below still reads found.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    Socket s{socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    if (s.fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    timeval timeout{kReceiveTimeoutMs / 1000, (kReceiveTimeoutMs % 1000) * 1000};
    setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // On a UDP socket this exchanges no packets; it only fixes the peer, so send needs no address.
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
    // True means the system took the whole datagram, not that it arrived.
    return true;
}

}  // namespace

std::string UserReport::ReportText(const ReportData& report) {
    return report.GetHeadData() + "\\r\\n" + report.GetBodyData();
}

bool UserReport::SendReportData(const ReportData& report) {
    const std::string text = ReportText(report);
    Debug::Log("SendReportData : {0}", text);
    return SendData(text);
}

bool UserReport::SendData(const std::string& data) {
    const std::string setting = Settings::Get(Constant::DataServer);
    const auto to = ParseDestination(setting);
    // An address that does not parse is shown whole in the warning.
    const std::string host = to ? to->host : setting;
    std::string error;
    if (!to) {
        error = "the address is not host or host:port";
    } else if (auto bytes = AESHelper::Encrypt(data)) {
        if (SendDatagram(*to, *bytes, error)) return true;
    } else {
        error = "the report could not be encrypted";
    }
    Debug::LogWarning("Can not send data to {0},{1}", host, error);
    return false;
}

std::optional<UserReport::Destination> UserReport::ParseDestination(std::string_view text) {
    Destination d{std::string(text), static_cast<uint16_t>(Constant::DataPort)};
    // The last colon splits, so "a:b:70" gives host "a:b" and port 70.
    const auto colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        d.host = std::string(text.substr(0, colon));
        const std::string_view digits = text.substr(colon + 1);
        unsigned port = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // "host:" fails for want of digits, "host:80x" because parsing stops early, and
        // "host:70000" on the range, checked before the cast to 16 bits could wrap it.
        if (ec != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
            return std::nullopt;
        d.port = static_cast<uint16_t>(port);
    }
    if (d.host.empty()) return std::nullopt;
    return d;
}
