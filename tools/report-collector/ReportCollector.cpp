/*
 * Receives reports over UDP, opens them and turns them into JSON lines. Open binds the socket,
 * Receive waits for one datagram, and Take opens it as sealed or legacy according to the
 * configuration and counts the result. Both ways end in ParseText, which splits the text into a
 * JSON head and a body; only the sealed way also checks time and repeats. Take needs no socket, so
 * bytes from elsewhere can be handed to it directly.
 */
#include "tools/report-collector/ReportCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <numeric>
#include <vector>

#include <fmt/format.h>

#include "game/diagnostics/AESHelper.h"

namespace {
// The separator of head and body: backslash, r, backslash, n.
constexpr std::string_view kSeparator = "\\r\\n";
// The largest UDP payload.
constexpr size_t kMaxDatagram = 65535;

int64_t ToMs(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// Whole seconds between two times, whatever a sender wrote.
uint64_t SecondsApart(int64_t a, int64_t b) {
    // Unsigned subtraction of the smaller from the larger holds even where the signed difference
    // would not fit: -5000 and 2000 give 7000 ms, so 7 s.
    const uint64_t ms = a < b ? static_cast<uint64_t>(b) - static_cast<uint64_t>(a)
                              : static_cast<uint64_t>(a) - static_cast<uint64_t>(b);
    return ms / 1000;
}
}  // namespace

const char* ReportCollector::RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::Malformed:
            return "malformed";
        case Refusal::WrongKey:
            return "wrong-key";
        case Refusal::Tampered:
            return "tampered";
        case Refusal::Stale:
            return "stale";
        case Refusal::Replayed:
            return "replayed";
        case Refusal::NotAReport:
            return "not-a-report";
    }
    // Reached only by a value outside the enum.
    return "malformed";
}

ReportCollector::ReportCollector(Config config)
    : config_(config),
      replays_(std::chrono::duration_cast<std::chrono::milliseconds>(config.maxAge)),
      clock_([] { return std::chrono::system_clock::now(); }) {}

ReportCollector::~ReportCollector() {
    if (fd_ >= 0) close(fd_);
}

void ReportCollector::SetClock(std::function<std::chrono::system_clock::time_point()> clock) {
    clock_ = std::move(clock);
}

bool ReportCollector::Open(const std::string& address, uint16_t port, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Accepts dotted IPv4 addresses only; host names are not looked up.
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
        // The message is put together before close, which may change errno.
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
        close(fd_);
        fd_ = -1;
        return false;
    }
    // Port 0 lets the system choose a free port, so the real one is read back from the socket.
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

ReportCollector::Outcome ReportCollector::Receive(std::chrono::milliseconds timeout) {
    if (fd_ < 0) return {};
    pollfd p{fd_, POLLIN, 0};
    // A timeout, a signal and an error all give an empty outcome and count nothing. A negative
    // timeout waits without limit.
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return {};
    // Room for the largest datagram, because recvfrom silently cuts off what does not fit.
    std::vector<uint8_t> buffer(kMaxDatagram);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n =
        recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    // Zero is not a failure for UDP: an empty datagram goes on to Take like any other.
    if (n < 0) return {};
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
    buffer.resize(static_cast<size_t>(n));
    return Take(buffer, std::string(host) + ":" + std::to_string(ntohs(from.sin_port)));
}

ReportCollector::Outcome ReportCollector::Take(std::span<const uint8_t> datagram,
                                               const std::string& from) {
    Outcome out;
    out.from = from;
    // Whichever way is taken must set the refusal before returning nothing, since it becomes the
    // index of the counter below.
    auto report = config_.format == Format::Sealed ? OpenSealed(datagram, out.refusal, out.error)
                                                   : OpenLegacy(datagram, out.refusal, out.error);
    if (report) {
        out.kind = Outcome::Kind::Report;
        out.report = std::move(*report);
        out.report.from = from;
        ++reports_;
    } else {
        out.kind = Outcome::Kind::Refused;
        ++refused_[static_cast<size_t>(out.refusal)];
    }
    return out;
}

std::optional<ReportCollector::Report> ReportCollector::OpenSealed(
    std::span<const uint8_t> datagram, Refusal& refusal, std::string& error) {
    ReportSeal::Fault fault{};
    // Opening comes first because run, sequence and time are read from the opened content; a
    // datagram that does not open never reaches the replay memory.
    auto content = ReportSeal::Open(config_.keys, datagram, fault);
    if (!content) {
        switch (fault) {
            case ReportSeal::Fault::Malformed:
                refusal = Refusal::Malformed;
                error = fmt::format("{} bytes are no sealed report of version {}", datagram.size(),
                                    ReportSeal::Version);
                break;
            case ReportSeal::Fault::WrongKey:
                refusal = Refusal::WrongKey;
                error = "sealed to another collector's key";
                break;
            case ReportSeal::Fault::Tampered:
                refusal = Refusal::Tampered;
                error = "the seal does not match: altered on the way, or not sealed by a game";
                break;
        }
        return std::nullopt;
    }
    const int64_t now = ToMs(clock_());
    // A fresh datagram is remembered before its text is parsed, so one that holds no report is
    // refused as such the first time and as replayed the second.
    switch (replays_.Admit(content->run, content->sequence, content->sentAtMs, now)) {
        case ReplayWindow::Verdict::Fresh:
            break;
        case ReplayWindow::Verdict::Stale:
            refusal = Refusal::Stale;
            error =
                fmt::format("sent {} s {} the collector's clock (the window is {} s)",
                            SecondsApart(now, content->sentAtMs),
                            content->sentAtMs <= now ? "before" : "after", config_.maxAge.count());
            return std::nullopt;
        case ReplayWindow::Verdict::Replayed:
            refusal = Refusal::Replayed;
            error = fmt::format("report {} of its run arrived before", content->sequence);
            return std::nullopt;
    }
    auto report = ParseText(std::move(content->text), error);
    if (!report) {
        refusal = Refusal::NotAReport;
        return std::nullopt;
    }
    report->sequence = content->sequence;
    report->sentAtMs = content->sentAtMs;
    return report;
}

std::optional<ReportCollector::Report> ReportCollector::OpenLegacy(
    std::span<const uint8_t> datagram, Refusal& refusal, std::string& error) {
    // AES works on blocks of 16 bytes: 48 bytes pass this check, 40 do not.
    if (datagram.empty() || datagram.size() % 16 != 0) {
        refusal = Refusal::Malformed;
        error = fmt::format("{} bytes are no whole number of cipher blocks", datagram.size());
        return std::nullopt;
    }
    auto text = AESHelper::Decrypt(datagram, error);
    if (!text) {
        refusal = Refusal::Tampered;
        return std::nullopt;
    }
    auto report = ParseText(std::move(*text), error);
    if (!report) refusal = Refusal::NotAReport;
    return report;
}

int ReportCollector::Refused() const {
    return std::accumulate(refused_.begin(), refused_.end(), 0);
}

// Lists only the kinds that occurred, for example "2 malformed, 1 stale"; empty when nothing was
// refused.
std::string ReportCollector::RefusedByKind() const {
    std::string out;
    for (size_t i = 0; i < RefusalKinds; ++i) {
        if (refused_[i] == 0) continue;
        if (!out.empty()) out += ", ";
        out += std::to_string(refused_[i]) + " " + RefusalName(static_cast<Refusal>(i));
    }
    return out;
}

std::optional<ReportCollector::Report> ReportCollector::ParseText(std::string text,
                                                                  std::string& error) {
    // The first separator counts, so the body may contain more of them but the head may not.
    const auto split = text.find(kSeparator);
    if (split == std::string::npos) {
        error = "no separator between head and body";
        return std::nullopt;
    }
    Report r;
    // The last argument turns exceptions off: bad JSON gives a discarded value, which the next
    // line checks.
    r.head = nlohmann::ordered_json::parse(text.substr(0, split), nullptr, false);
    if (r.head.is_discarded() || !r.head.is_object()) {
        error = "the head is not a JSON object";
        return std::nullopt;
    }
    auto type = r.head.find("reportType");
    auto info = r.head.find("systemInfo");
    // The iterators are compared with end before they are used. A reportType of 3 passes, while
    // 3.0 or "3" does not.
    if (type == r.head.end() || !type->is_number_integer() || info == r.head.end() ||
        !info->is_string()) {
        error = "the head lacks systemInfo or reportType";
        return std::nullopt;
    }
    // The body is copied out before the text is moved away; the other order would read an emptied
    // string.
    r.body = text.substr(split + kSeparator.size());
    r.text = std::move(text);
    return r;
}

// The dump has no indentation and JSON escapes line breaks inside strings, so each report stays on
// one line.
std::string ReportCollector::ToJsonLine(const Report& report) {
    nlohmann::ordered_json line;
    // The time of writing by the system's clock, not the one SetClock sets.
    line["time"] = ToMs(std::chrono::system_clock::now());
    line["from"] = report.from;
    // A sequence of 0 stands for a report without one, and its sending time is left out as well.
    if (report.sequence != 0) {
        line["sequence"] = report.sequence;
        line["sentAt"] = report.sentAtMs;
    }
    // `at` throws if the field is missing; reports from ParseText have both.
    line["reportType"] = report.head.at("reportType");
    line["systemInfo"] = report.head.at("systemInfo");
    line["body"] = report.body;
    // Whatever bytes a sender put in, the line stays valid UTF-8.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
