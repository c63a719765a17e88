// TimeData, and the part of GameLogic that reaches it: TimeData.

#include "game/shell/clock/TimeData.h"

#include <atomic>
#include <charconv>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameLogic.h"
#include "services/time/TimeSync.h"

using namespace std::chrono;

TimeData::TimeData() {
    syncTime = DeviceNow();
}

DateTime TimeData::Epoch() {
    return DateTime(sys_days(year(2019) / April / 29));
}

DateTime TimeData::NetworkEra() {
    return DateTime(sys_days(year(1900) / January / 1));
}

DateTime TimeData::DeviceNow() const {
    if (deviceClock_) return deviceClock_();
    return time_point_cast<milliseconds>(system_clock::now());
}

namespace {
// The distance (answer minus device, in milliseconds, as text) of the last answer that was too
// far from the device clock to be taken on its own: the next exchange may confirm it.
constexpr const char* kUnconfirmedKey = "UnconfirmedTimeOffset";

std::optional<int64_t> Unconfirmed() {
    const std::string text = PlayerPrefs::GetString(kUnconfirmedKey);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The answer when it can be believed; else the device clock. What is left to confirm is kept
// for the next launch's exchange.
uint64_t Believe(const std::optional<uint64_t>& answer, const std::string& server) {
    std::optional<int64_t> unconfirmed = Unconfirmed();
    const std::optional<int64_t> before = unconfirmed;
    const std::optional<uint64_t> believed = TimeSync::BelievedAnswer(answer, server, unconfirmed);
    if (unconfirmed != before) {
        if (unconfirmed) {
            PlayerPrefs::SetString(kUnconfirmedKey, std::to_string(*unconfirmed));
        } else {
            PlayerPrefs::DeleteKey(kUnconfirmedKey);
        }
    }
    return believed.value_or(TimeSync::DeviceTime());
}
}  // namespace

void TimeData::SyncTime() {
    const std::string server = TimeSync::Server();
    SyncTime(Believe(TimeSync::Exchange(server, milliseconds(TimeSync::ReceiveTimeoutMs)), server));
}

void TimeData::SyncTime(uint64_t networkMilliseconds) {
    baseTime = networkMilliseconds;
    syncTime = DeviceNow();
    jumpLogged_ = false;
}

namespace {
// Shared with the worker, so a task stopped midway never leaves it writing into a dead frame.
struct PendingExchange {
    std::string server;
    std::optional<uint64_t> answer;
    std::atomic<bool> done = false;
};

std::shared_ptr<PendingExchange> StartExchange() {
    auto exchange = std::make_shared<PendingExchange>();
    exchange->server = TimeSync::Server();
    std::thread([exchange] {
        exchange->answer =
            TimeSync::Exchange(exchange->server, milliseconds(TimeSync::ReceiveTimeoutMs));
        exchange->done = true;
    }).detach();
    return exchange;
}

Task AwaitExchange(TimeData* clock, std::shared_ptr<PendingExchange> exchange) {
    // A named awaiter: g++ 12 destroys a temporary with owning captures twice when it stands
    // inside the co_await expression.
    WaitUntil answered([exchange] { return exchange->done.load(); });
    co_await answered;
    clock->SyncTime(Believe(exchange->answer, exchange->server));
}
}  // namespace

Task TimeData::SyncTimeInBackground() {
    return AwaitExchange(this, StartExchange());
}

DateTime TimeData::GetCurrentTime() const {
    const int64_t elapsed = duration_cast<milliseconds>(DeviceNow() - syncTime).count();
    return NetworkEra() + milliseconds(static_cast<int64_t>(baseTime) + elapsed);
}

int TimeData::GetCurrentSeconds() const {
    return ToTimeSeconds(GetCurrentTime());
}

int TimeData::ToTimeSeconds(DateTime time) {
    const int64_t ms = (time - Epoch()).count();
    // Floor division, then round half to even on the remainder.
    int64_t whole = ms / 1000;
    int64_t rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        whole -= 1;
    }
    if (rest > 500 || (rest == 500 && whole % 2 != 0)) whole += 1;
    if (whole > INT_MAX) return INT_MAX;
    // Not expected on a synchronised clock; held in range rather than wrapped.
    if (whole < INT_MIN) return INT_MIN;
    return static_cast<int>(whole);
}

DateTime TimeData::ToDateTime(int timeSecond) {
    return Epoch() + seconds(timeSecond);
}

int TimeData::StoredMoment(std::string_view key, int absent) {
    const int stamp = PlayerPrefs::GetInt(key, absent);
    // Before the first synchronisation the clock reads 1900: nothing can be said of the stamp.
    if (baseTime == 0) return stamp;
    const int now = GetCurrentSeconds();
    if (stamp <= now) return stamp;
    // The clock has gone back since the stamp was written (a server or a device clock that was
    // wrong then, or is now): the moment is taken as now, and kept so, so that the wait it
    // starts is one interval at most instead of the distance the clock jumped.
    if (!jumpLogged_) {
        jumpLogged_ = true;
        Debug::LogWarning(
            "The clock reads {0} s before the stored {1}: it has gone back; stored moments later "
            "than now are taken as now",
            int64_t{stamp} - now, key);
    }
    PlayerPrefs::SetInt(key, now);
    return now;
}

bool TimeData::IsSameDay(int timeSeconds) const {
    return floor<days>(GetCurrentTime()) == floor<days>(ToDateTime(timeSeconds));
}

::TimeData& GameLogic::TimeData() {
    return GameContext::Current().timeData.Get();
}
