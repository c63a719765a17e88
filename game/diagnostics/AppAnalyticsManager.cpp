#include "game/diagnostics/AppAnalyticsManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "services/analytics/AppAnalytics.h"

void AppAnalyticsManager::Awake() {
    // The continuation runs on the client's worker thread: it gets the identifier as a value and
    // touches nothing but the client (and the log).
    const std::string id = SystemInfo::DeviceUniqueIdentifier();
    AppAnalytics::CheckAndFixDependenciesAsync([id](AppAnalytics::DependencyStatus status) {
        if (status != AppAnalytics::DependencyStatus::Available) {
            Debug::LogError("Could not resolve all app-analytics dependencies: {0}",
                            AppAnalytics::DependencyStatusName(status));
            return;
        }
        AppAnalytics::SetAnalyticsCollectionEnabled(true);
        AppAnalytics::SetUserProperty(AppAnalytics::UserPropertySignUpMethod, "Google");
        AppAnalytics::SetUserId(id);
        AppAnalytics::LogEvent("Login", {{"UniqueIdentifier", id}});
    });
}

void AppAnalyticsManager::OnApplicationPause(bool paused) {
    if (paused) AppAnalytics::Flush();
}

void AppAnalyticsManager::OnApplicationQuit() {
    // A check that is still running may yet log in; its event belongs to this run.
    AppAnalytics::WaitForCheck();
    AppAnalytics::Flush();
}
