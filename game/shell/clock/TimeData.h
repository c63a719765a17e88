#pragma once
// The game's clock: a network time taken once per launch plus the time the device has counted
// since. Every timed rule and every time stamp in the preference store uses its game seconds:
// whole seconds since 2019-04-29 00:00:00 (read as UTC).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Task.h"

// A wall-clock reading with millisecond precision; the game reads every one as UTC.
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

class TimeData {
public:
    using DeviceClock = std::function<DateTime()>;

    TimeData();

    // Network time at the synchronisation, in milliseconds since 1900-01-01 00:00:00 UTC; 0 until
    // synchronised.
    uint64_t baseTime = 0;
    // The device clock when the synchronisation was made.
    DateTime syncTime;

    // Asks the time server and waits for the answer (up to 5 s; the device clock if none, or if
    // the answer cannot be believed). An answer more than a day off the device clock is believed
    // only when the exchange before said the same: its distance waits in the preference store
    // ("UnconfirmedTimeOffset") for the next launch's exchange.
    void SyncTime();
    // Takes a network time that was measured just now.
    void SyncTime(uint64_t networkMilliseconds);
    // The same exchange on a worker thread, so the frame loop keeps running; the clock is set on
    // the main loop when the answer (or the fallback) is in.
    Task SyncTimeInBackground();

    DateTime GetCurrentTime() const;
    int GetCurrentSeconds() const;
    // A moment stored under `key` (game seconds; `absent` when there is none), never later than
    // now: a stamp from a clock that has gone back since is taken as now and stored so, with
    // one warning for each synchronisation. Every timed wait reads its stamp here, so a wrong clock
    // never costs more than one interval. A clock not synchronised yet leaves the stamp as it is.
    int StoredMoment(std::string_view key, int absent);
    // True when the stamp lies on today's date of the clock; days change at 00:00 UTC.
    bool IsSameDay(int timeSeconds) const;

    // Game seconds of a time, to the nearest second (ties to even), held within 32 bits.
    static int ToTimeSeconds(DateTime time);
    static DateTime ToDateTime(int timeSecond);
    static DateTime Epoch();
    // 1900-01-01 00:00:00, the origin of network time stamps.
    static DateTime NetworkEra();

    // Replaces the device clock (tests step it by hand).
    void SetDeviceClock(DeviceClock clock) { deviceClock_ = std::move(clock); }

private:
    DateTime DeviceNow() const;
    DeviceClock deviceClock_;
    bool jumpLogged_ = false;
};
