#pragma once
// Network time over SNTP: one 48-byte request to the time server (the setting
// "Constant.TimeServer", "host" or "host:port", port 123 by default) and its transmit time stamp.
// When the server cannot be asked or does not answer, the device clock stands in, with a warning.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class TimeSync {
public:
    static constexpr int ReceiveTimeoutMs = 5000;
    static constexpr int DefaultPort = 123;

    // Milliseconds since 1900-01-01 00:00:00 UTC from the time server, or from the device clock
    // when the exchange fails. Blocks for the name lookup and up to 5000 ms of waiting.
    static uint64_t GetInternetTime();

    // The exchange alone: nullopt on any failure (lookup, socket, time-out, reply shorter than
    // 48 bytes). Logs nothing, so it may run on a worker thread.
    static std::optional<uint64_t> Exchange(const std::string& server,
                                            std::chrono::milliseconds timeout);
    // What GetInternetTime makes of an exchange's answer: the answer, or the warning and the
    // device clock. Main loop only (it logs).
    static uint64_t TakeAnswer(const std::optional<uint64_t>& answer, const std::string& server);

    // Milliseconds of a transmit time stamp: 32-bit seconds and 32-bit fraction, big-endian.
    static uint64_t ReadTransmitTime(const uint8_t* stamp8);
    // The device's UTC clock in milliseconds since 1900-01-01 00:00:00.
    static uint64_t DeviceTime();
    // The configured server.
    static std::string Server();
};
