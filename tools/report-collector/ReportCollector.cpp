/*
 * Binds a datagram socket, waits on it for a bounded time and turns each datagram into a report or
 * a stated refusal. Open has to succeed before Receive can yield anything; until then the
 * descriptor is -1 and Receive returns Nothing at once. Parse and ToJsonLine are static and touch
 * no socket or counter, so Receive alone does the counting.
 */
#include "tools/report-collector/ReportCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "game/diagnostics/AESHelper.h"

namespace {
// The separator of head and body: backslash, r, backslash, n.
constexpr std::string_view kSeparator = "\\r\\n";
// The largest UDP payload.
constexpr size_t kMaxDatagram = 65535;
}  // namespace

ReportCollector::~ReportCollector() {
    if (fd_ >= 0) close(fd_);
}

bool ReportCollector::Open(const std::string& address, uint16_t port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        error = "\"" + address + "\" is not an IPv4 address";
        return false;
    }
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // The message is built before close, which may overwrite errno. Resetting fd_ to -1
        // afterwards keeps the destructor from closing the descriptor a second time.
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
        close(fd_);
        fd_ = -1;
        return false;
    }
    socklen_t len = sizeof addr;
    // With port 0 the system picks the port during bind, so the real number has to be read back
    // from the socket.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

ReportCollector::Outcome ReportCollector::Receive(std::chrono::milliseconds timeout) {
    Outcome out;
    if (fd_ < 0) return out;
    pollfd p{fd_, POLLIN, 0};
    // Zero means the time ran out and a negative result covers an error or an interrupting signal;
    // each leaves the outcome at Nothing, and neither counter moves.
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return out;
    std::vector<uint8_t> buffer(kMaxDatagram);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n =
        recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return out;
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
    out.from = std::string(host) + ":" + std::to_string(ntohs(from.sin_port));
    buffer.resize(static_cast<size_t>(n));
    if (auto report = Parse(buffer, out.error)) {
        out.kind = Outcome::Kind::Report;
        out.report = std::move(*report);
        out.report.from = out.from;
        ++reports_;
    } else {
        out.kind = Outcome::Kind::Garbage;
        ++garbage_;
    }
    return out;
}

std::optional<ReportCollector::Report> ReportCollector::Parse(std::span<const uint8_t> datagram,
                                                              std::string& error) {
    auto text = AESHelper::Decrypt(datagram, error);
    if (!text) return std::nullopt;
    const auto split = text->find(kSeparator);
    if (split == std::string::npos) {
        error = "no separator between head and body";
        return std::nullopt;
    }
    Report r;
    // The last argument turns exceptions off, so malformed JSON comes back as a discarded value
    // and is refused here.
    r.head = nlohmann::ordered_json::parse(text->substr(0, split), nullptr, false);
    if (r.head.is_discarded() || !r.head.is_object()) {
        error = "the head is not a JSON object";
        return std::nullopt;
    }
    auto type = r.head.find("reportType");
    auto info = r.head.find("systemInfo");
    if (type == r.head.end() || !type->is_number_integer() || info == r.head.end() ||
        !info->is_string()) {
        error = "the head lacks systemInfo or reportType";
        return std::nullopt;
    }
    // The first separator splits the text, so the body may contain further ones. With the
    // separator at index 20 the body starts at 24. The body is copied out before the text is moved
    // from.
    r.body = text->substr(split + kSeparator.size());
    r.text = std::move(*text);
    return r;
}

std::string ReportCollector::ToJsonLine(const Report& report) {
    nlohmann::ordered_json line;
    line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    line["from"] = report.from;
    // at throws if a key is missing; reports that come from Parse have both.
    line["reportType"] = report.head.at("reportType");
    line["systemInfo"] = report.head.at("systemInfo");
    line["body"] = report.body;
    // Whatever bytes a sender put in, the line stays valid UTF-8.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
