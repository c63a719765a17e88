#include "services/time/TimeSync.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>

#include "engine/core/Debug.h"
#include "services/settings/Settings.h"

namespace {

constexpr size_t kPacketSize = 48;
constexpr size_t kTransmitOffset = 40;
// Seconds from 1900-01-01 (the time stamps' era) to 1970-01-01 (the device clock's epoch).
constexpr int64_t kSeconds1900To1970 = 2208988800LL;

// Closes the socket however the exchange ends.
struct SocketGuard {
    int fd = -1;
    ~SocketGuard() {
        if (fd >= 0) close(fd);
    }
};

// "host" or "host:port"; false when the port is not a number from 1 to 65535.
bool SplitServer(const std::string& server, std::string& host, std::string& port) {
    auto colon = server.rfind(':');
    if (colon == std::string::npos) {
        host = server;
        port = std::to_string(TimeSync::DefaultPort);
        return !host.empty();
    }
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
    int n = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    return !host.empty() && ec == std::errc() && end == port.data() + port.size() && n > 0 &&
           n < 65536;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

uint64_t TimeSync::ReadTransmitTime(const uint8_t* stamp8) {
    const uint64_t seconds = BigEndian32(stamp8);
    const uint64_t fraction = BigEndian32(stamp8 + 4);
    return seconds * 1000 + ((fraction * 1000) >> 32);
}

std::optional<uint64_t> TimeSync::Exchange(const std::string& server,
                                           std::chrono::milliseconds timeout) {
    std::string host, port;
    if (!SplitServer(server, host, port)) return std::nullopt;

    // The socket is IPv4, so only IPv4 addresses are asked for.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        return std::nullopt;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);

    SocketGuard sock{socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    if (sock.fd < 0) return std::nullopt;
    timeval tv{};
    tv.tv_sec = timeout.count() / 1000;
    tv.tv_usec = (timeout.count() % 1000) * 1000;
    if (setsockopt(sock.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0) return std::nullopt;
    // Connecting a datagram socket also makes it drop datagrams from anyone but the server.
    if (connect(sock.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        return std::nullopt;
    }

    std::array<uint8_t, kPacketSize> packet{};
    packet[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    if (send(sock.fd, packet.data(), packet.size(), 0) != static_cast<ssize_t>(packet.size())) {
        return std::nullopt;
    }
    packet.fill(0);
    ssize_t got = recv(sock.fd, packet.data(), packet.size(), 0);
    // A short reply has no transmit time stamp to read.
    if (got < static_cast<ssize_t>(kPacketSize)) return std::nullopt;
    return ReadTransmitTime(packet.data() + kTransmitOffset);
}

uint64_t TimeSync::DeviceTime() {
    using namespace std::chrono;
    const auto sinceUnix =
        duration_cast<duration<double, std::milli>>(system_clock::now().time_since_epoch());
    return static_cast<uint64_t>(sinceUnix.count() + kSeconds1900To1970 * 1000.0 + 0.5);
}

uint64_t TimeSync::TakeAnswer(const std::optional<uint64_t>& answer, const std::string& server) {
    if (answer) return *answer;
    // Running on the device clock is the designed fallback (offline, or a blocked port): a line
    // in the log, not a warning on the console of every run.
    Debug::Log("Can not get net time From {0}", server);
    return DeviceTime();
}

std::string TimeSync::Server() {
    return Settings::Get("Constant.TimeServer");
}

uint64_t TimeSync::GetInternetTime() {
    const std::string server = Server();
    return TakeAnswer(Exchange(server, std::chrono::milliseconds(ReceiveTimeoutMs)), server);
}
