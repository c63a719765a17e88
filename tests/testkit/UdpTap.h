#pragma once
// A UDP socket on a loopback port of its own: stands between a sender and its receiver, as anyone
// on the way could, to keep what was sent, alter it and send it on (again).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class UdpTap {
public:
    UdpTap() {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = Loopback(0);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~UdpTap() { close(fd_); }
    UdpTap(const UdpTap&) = delete;
    UdpTap& operator=(const UdpTap&) = delete;

    // "127.0.0.1:port", as a sender's setting names it.
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

    // The next datagram that reached the tap; empty when none came within `wait`.
    std::vector<uint8_t> Next(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return {};
        std::vector<uint8_t> buffer(65535);
        const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buffer;
    }

    // Sends bytes from the tap to a loopback port.
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const {
        const sockaddr_in to = Loopback(port);
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }

private:
    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        return addr;
    }

    int fd_ = -1;
    uint16_t port_ = 0;
};
