#pragma once
// The app-analytics client stand-in: a second analytics service beside the engine's own, with a
// dependency check, a user id, user properties and named events, kept as JSON lines in
// "app-analytics.jsonl" in the data folder (written when flushed). Events are only kept while
// collection is on, and collection is off until switched on.
//
// The dependency check runs on a worker thread, and its continuation too: it may only call this
// client. Its answer comes from the setting AppAnalytics.Dependencies ("available" unless set
// to a failure, such as "unavailable-missing"), after AppAnalytics.CheckLatency seconds.
//
// Every call is safe from any thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics/EventFile.h"

class AppAnalytics {
public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther,
    };
    // "available", "unavailable-missing", ...
    static const char* DependencyStatusName(DependencyStatus status);
    static std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

    // The predefined user property of how the user signed up.
    static constexpr const char* UserPropertySignUpMethod = "sign_up_method";

    // Checks (and where it can, fixes) the client's dependencies on a worker thread, then calls
    // `then` there with the outcome. A check still running is waited for first.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> then);
    // Waits until a running check and its continuation have finished.
    static void WaitForCheck();

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetUserProperty(std::string_view name, std::string_view value);
    static void SetUserId(std::string_view id);
    static void LogEvent(std::string_view name,
                         std::vector<std::pair<std::string, std::string>> parameters = {});

    // Writes the kept events; false (with an error line) when the file cannot be written, in
    // which case they stay kept.
    static bool Flush();

    // What the client holds (tests).
    static bool CollectionEnabled();
    static std::string UserId();
    static std::string UserProperty(std::string_view name);
    static std::vector<AnalyticsEvent> Pending();
    // Waits for a check, then forgets everything.
    static void Reset();
};
