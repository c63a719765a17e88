#include "services/time/TimeSync.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "engine/core/Debug.h"
#include "services/settings/Settings.h"

namespace {

constexpr size_t kPacketSize = 48;
constexpr size_t kOriginateOffset = 24;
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

// The first IPv4 address of `host` (the socket is IPv4); `flags` AI_NUMERICHOST asks for none
// of the resolver.
std::optional<sockaddr_in> Lookup(const std::string& host, const std::string& port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return std::nullopt;
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    return address;
}

// Looks `host` up by `deadline`. The system's lookup has no time limit of its own, and a
// resolver that does not answer would hold start-up, which waits on the clock, far beyond the
// exchange's limit: the lookup runs on a thread of its own, and one that runs out of time ends
// there unheard. An address given as digits needs no resolver and no thread.
std::optional<sockaddr_in> Resolve(const std::string& host, const std::string& port,
                                   std::chrono::steady_clock::time_point deadline) {
    if (auto numeric = Lookup(host, port, AI_NUMERICHOST)) return numeric;
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<sockaddr_in> address;
    };
    auto pending = std::make_shared<Pending>();
    try {
        std::thread([pending, host, port] {
            std::optional<sockaddr_in> address = Lookup(host, port, 0);
            std::lock_guard lock(pending->mutex);
            pending->address = address;
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return Lookup(host, port, 0);  // no thread to be had: the lookup waits as it always did
    }
    std::unique_lock lock(pending->mutex);
    if (!pending->done.wait_until(lock, deadline, [&] { return pending->finished; }))
        return std::nullopt;
    return pending->address;
}

}  // namespace

uint64_t TimeSync::ReadTransmitTime(const uint8_t* stamp8) {
    const uint64_t seconds = BigEndian32(stamp8);
    const uint64_t fraction = BigEndian32(stamp8 + 4);
    return seconds * 1000 + ((fraction * 1000) >> 32);
}

std::optional<uint64_t> TimeSync::Exchange(const std::string& server,
                                           std::chrono::milliseconds timeout) {
#ifdef __EMSCRIPTEN__
    // A web page cannot send UDP (Emscripten would try a WebSocket to the time server): the
    // device's clock is taken, said once.
    static bool said = false;
    if (!said) {
        said = true;
        Debug::LogWarning(
            "The network time is not asked for in the browser; the device's clock is used");
    }
    return std::nullopt;
#endif
    std::string host, port;
    if (!SplitServer(server, host, port)) return std::nullopt;

    // The whole exchange, the name's lookup included, keeps to the time it was given.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::optional<sockaddr_in> found = Resolve(host, port, deadline);
    if (!found) return std::nullopt;
    sockaddr_in address = *found;

    SocketGuard sock{socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    if (sock.fd < 0) return std::nullopt;
    // Connecting a datagram socket also makes it drop datagrams from anyone but the server.
    if (connect(sock.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        return std::nullopt;
    }

    std::array<uint8_t, kPacketSize> request{};
    request[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
    // Our transmit stamp comes back as the reply's originate stamp: the device time with random
    // low bits, so a stale or forged datagram cannot pass for the answer.
    {
        const uint64_t now = DeviceTime();
        const uint32_t seconds = static_cast<uint32_t>(now / 1000);
        std::random_device random;
        const uint32_t fraction =
            static_cast<uint32_t>(((now % 1000) << 22) ^ (random() & 0x3FFFFF));
        for (int i = 0; i < 4; ++i) {
            request[kTransmitOffset + i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
            request[kTransmitOffset + 4 + i] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
        }
        // A zero stamp would match a reply that leaves its originate stamp empty.
        request[kTransmitOffset + 7] |= 1;
    }
    if (send(sock.fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
        return std::nullopt;
    }
    std::array<uint8_t, 512> reply{};
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd wait{sock.fd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        const ssize_t got = recv(sock.fd, reply.data(), reply.size(), 0);
        if (got < 0) {
            // A refused port shows up here; anything else is worth another look.
            if (errno == EINTR || errno == EAGAIN) continue;
            return std::nullopt;
        }
        if (auto answer = ReadReply(reply.data(), static_cast<size_t>(got),
                                    request.data() + kTransmitOffset)) {
            return answer;
        }
    }
}

std::optional<uint64_t> TimeSync::ReadReply(const uint8_t* data, size_t size,
                                            const uint8_t* request8) {
    // A short reply has no transmit time stamp to read.
    if (size < kPacketSize) return std::nullopt;
    const int leap = data[0] >> 6;
    const int mode = data[0] & 0x7;
    const int stratum = data[1];
    if (mode != 4 || leap == 3 || stratum < 1 || stratum > 15) return std::nullopt;
    if (std::memcmp(data + kOriginateOffset, request8, 8) != 0) return std::nullopt;
    const uint8_t* transmit = data + kTransmitOffset;
    if (std::all_of(transmit, transmit + 8, [](uint8_t b) { return b == 0; })) return std::nullopt;
    return ReadTransmitTime(transmit);
}

TimeSync::Verdict TimeSync::Judge(uint64_t answer, uint64_t device,
                                  std::optional<int64_t> unconfirmed) {
    if (answer < GameEra) return {};
    // Wide: a distance carried in the store may be anything.
    const __int128 off = static_cast<__int128>(answer) - static_cast<__int128>(device);
    auto within = [](__int128 v, int64_t limit) { return v >= -limit && v <= limit; };
    if (within(off, TrustedSkewMs)) return {true, std::nullopt};
    if (unconfirmed && within(off - *unconfirmed, ConfirmSkewMs)) return {true, std::nullopt};
    // An answer is at most 2^32 s after 1900, so the distance fits.
    return {false, static_cast<int64_t>(off)};
}

uint64_t TimeSync::DeviceTime() {
    using namespace std::chrono;
    const auto sinceUnix =
        duration_cast<duration<double, std::milli>>(system_clock::now().time_since_epoch());
    return static_cast<uint64_t>(sinceUnix.count() + kSeconds1900To1970 * 1000.0 + 0.5);
}

std::optional<uint64_t> TimeSync::BelievedAnswer(const std::optional<uint64_t>& answer,
                                                 const std::string& server,
                                                 std::optional<int64_t>& unconfirmed) {
    if (!answer) {
        // Running on the device clock is the designed fallback (offline, or a blocked port): a
        // line in the log, not a warning on the console of every run. What was to be confirmed
        // waits for the next exchange that answers.
        Debug::Log("Can not get net time From {0}", server);
        return std::nullopt;
    }
    const uint64_t device = DeviceTime();
    const std::optional<int64_t> carried = unconfirmed;
    const Verdict verdict = Judge(*answer, device, carried);
    unconfirmed = verdict.unconfirmed;
    if (*answer < GameEra) {
        Debug::LogWarning(
            "Net time {0} ms from {1} lies before the game's first day; the device clock is used",
            *answer, server);
        return std::nullopt;
    }
    const double days =
        (static_cast<double>(*answer) - static_cast<double>(device)) / TrustedSkewMs;
    if (!verdict.believed) {
        Debug::LogWarning(
            "Net time from {0} is {1:.1f} days off the device clock; it is taken only when the "
            "next exchange says the same, and the device clock is used meanwhile",
            server, days);
        return std::nullopt;
    }
    if (carried && std::abs(days) > 1) {
        Debug::Log(
            "Net time from {0} is {1:.1f} days off the device clock, as the exchange "
            "before said: the device clock is taken to be wrong",
            server, days);
    }
    return answer;
}

uint64_t TimeSync::TakeAnswer(const std::optional<uint64_t>& answer, const std::string& server) {
    std::optional<int64_t> unconfirmed;
    return BelievedAnswer(answer, server, unconfirmed).value_or(DeviceTime());
}

std::string TimeSync::Server() {
    const std::string server = Settings::Get("Constant.TimeServer");
    std::string host, port;
    if (!SplitServer(server, host, port)) {
        // Said once for each value: the clock asks for it at every synchronisation.
        static std::string said;
        if (said != server) {
            said = server;
            Debug::LogWarning(
                "Constant.TimeServer \"{0}\" is not a host or host:port with a port from 1 to "
                "65535; the device clock is used",
                server);
        }
    }
    return server;
}
