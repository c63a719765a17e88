/*
 * Keeps the client's state in one function-local static and guards it with two locks: one for the
 * collection switch and the user properties, one for starting and joining the check thread. Events
 * and the user id live in an EventFile, which locks itself. A check reads its settings on the
 * calling thread, then sleeps and runs the continuation on a worker; a new check, a wait or a
 * reset joins that worker first.
 */
#include "services/analytics/AppAnalytics.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Debug.h"
#include "services/settings/Settings.h"

namespace {

using Status = AppAnalytics::DependencyStatus;

// Both directions of the name conversion search this table, so a new status needs a row here.
constexpr std::pair<Status, const char*> kStatusNames[] = {
    {Status::Available, "available"},
    {Status::UnavailableDisabled, "unavailable-disabled"},
    {Status::UnavailableInvalid, "unavailable-invalid"},
    {Status::UnavailableMissing, "unavailable-missing"},
    {Status::UnavailablePermission, "unavailable-permission"},
    {Status::UnavailableUpdating, "unavailable-updating"},
    {Status::UnavailableUpdaterequired, "unavailable-updaterequired"},
    {Status::UnavailableOther, "unavailable-other"},
};

struct State {
    std::mutex mutex;
    bool collection = false;
    // The transparent comparison lets UserProperty look up a string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> properties;
    EventFile events{"app-analytics.jsonl"};
    // The running check; joined before another starts and when the process ends.
    std::mutex checkMutex;
    std::thread check;
    ~State() {
        // Destroying a joinable std::thread ends the process. The join runs before the members are
        // destroyed, so a late continuation still finds them.
        if (check.joinable()) check.join();
    }
};

State& S() {
    static State state;
    return state;
}

}  // namespace

const char* AppAnalytics::DependencyStatusName(DependencyStatus status) {
    for (const auto& [s, name] : kStatusNames) {
        if (s == status) return name;
    }
    return "unavailable-other";
}

std::optional<AppAnalytics::DependencyStatus> AppAnalytics::ParseDependencyStatus(
    std::string_view name) {
    for (const auto& [s, n] : kStatusNames) {
        if (name == n) return s;
    }
    return std::nullopt;
}

void AppAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then) {
    // The answer is read here, on the caller's thread: settings are not for workers.
    const std::string answer = Settings::Get("AppAnalytics.Dependencies");
    // Matching is exact, so "Available" with a capital names no status and ends in the warning.
    auto status = answer.empty() ? std::optional(Status::Available) : ParseDependencyStatus(answer);
    if (!status) {
        Debug::LogWarning(
            "Setting AppAnalytics.Dependencies \"{0}\" names no status; "
            "the check answers unavailable-other",
            answer);
        status = Status::UnavailableOther;
    }
    const auto latency =
        std::chrono::duration<double>(Settings::GetNumber("AppAnalytics.CheckLatency", 0.2, 0, 10));
    std::lock_guard lock(S().checkMutex);
    // Assigning to a thread that is still joinable would terminate the process, so even a finished
    // check must be joined here.
    if (S().check.joinable()) S().check.join();
    S().check = std::thread([then = std::move(then), status = *status, latency] {
        std::this_thread::sleep_for(latency);
        if (then) then(status);
    });
}

void AppAnalytics::WaitForCheck() {
    std::lock_guard lock(S().checkMutex);
    if (S().check.joinable()) S().check.join();
}

void AppAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(S().mutex);
    S().collection = enabled;
}

void AppAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard lock(S().mutex);
    S().properties[std::string(name)] = std::string(value);
}

void AppAnalytics::SetUserId(std::string_view id) {
    S().events.SetUserId(id);
}

void AppAnalytics::LogEvent(std::string_view name,
                            std::vector<std::pair<std::string, std::string>> parameters) {
    {
        std::lock_guard lock(S().mutex);
        // With collection off the event is dropped, not held back for later.
        if (!S().collection) return;
    }
    S().events.Add({std::string(name), std::move(parameters)});
}

bool AppAnalytics::Flush() {
    return S().events.Flush();
}

bool AppAnalytics::CollectionEnabled() {
    std::lock_guard lock(S().mutex);
    return S().collection;
}

std::string AppAnalytics::UserId() {
    return S().events.UserId();
}

std::string AppAnalytics::UserProperty(std::string_view name) {
    std::lock_guard lock(S().mutex);
    auto it = S().properties.find(name);
    return it == S().properties.end() ? std::string() : it->second;
}

std::vector<AnalyticsEvent> AppAnalytics::Pending() {
    return S().events.Pending();
}

void AppAnalytics::Reset() {
    // Comes first, so a continuation cannot log or set anything after the clearing, and runs
    // without the state mutex, which the continuation may need to finish.
    WaitForCheck();
    S().events.Clear();
    std::lock_guard lock(S().mutex);
    S().collection = false;
    S().properties.clear();
}
