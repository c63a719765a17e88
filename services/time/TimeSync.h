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

    // Milliseconds since 1900 of 2019-04-29 00:00:00, the game's first day.
    static constexpr uint64_t GameEra = (2208988800ULL + 1556496000ULL) * 1000;

    // The exchange alone: nullopt on any failure (lookup, socket, time-out, no good reply).
    // The time-out covers the name's lookup too.
    // Datagrams that are not a sound reply to our request are skipped while the time-out runs.
    // Logs nothing, so it may run on a worker thread.
    static std::optional<uint64_t> Exchange(const std::string& server,
                                            std::chrono::milliseconds timeout);
    // The transmit time of a reply to the request whose transmit stamp was `request8`, or
    // nothing when the reply is not one to take: shorter than 48 bytes, not in server mode, a
    // kiss-of-death (alarm or stratum 0), stratum above 15, no transmit time, or an originate
    // stamp that is not our request's.
    static std::optional<uint64_t> ReadReply(const uint8_t* data, size_t size,
                                             const uint8_t* request8);
    // How far an answer may lie from the device clock and be taken at once.
    static constexpr int64_t TrustedSkewMs = 86400LL * 1000;
    // How near a second answer far from the device clock must come to the first one's distance
    // to confirm it.
    static constexpr int64_t ConfirmSkewMs = 10LL * 60 * 1000;

    // What the clock makes of an answer. One before the game's first day is never taken; one
    // within a day of the device clock always is. One further off is taken only when the
    // exchange before it was off by the same distance (a device clock set wrong, which a good
    // server says each time), not on one odd reply; until then `unconfirmed` carries its
    // distance (answer minus device) to the next exchange.
    struct Verdict {
        bool believed = false;
        std::optional<int64_t> unconfirmed;
    };
    static Verdict Judge(uint64_t answer, uint64_t device, std::optional<int64_t> unconfirmed);
    // The answer the clock takes, or nothing when it falls back to the device clock, with the
    // log line that says why; `unconfirmed` is the distance carried from the exchange before and
    // becomes the one to carry to the next. Main loop only (it logs).
    static std::optional<uint64_t> BelievedAnswer(const std::optional<uint64_t>& answer,
                                                  const std::string& server,
                                                  std::optional<int64_t>& unconfirmed);
    // BelievedAnswer with nothing carried, or the device clock.
    static uint64_t TakeAnswer(const std::optional<uint64_t>& answer, const std::string& server);

    // Milliseconds of a transmit time stamp: 32-bit seconds and 32-bit fraction, big-endian.
    static uint64_t ReadTransmitTime(const uint8_t* stamp8);
    // The device's UTC clock in milliseconds since 1900-01-01 00:00:00.
    static uint64_t DeviceTime();
    // The configured server.
    static std::string Server();
};
