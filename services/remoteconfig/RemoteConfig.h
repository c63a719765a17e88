#pragma once
// The remote-configuration service: integer values by key, fetched in the background. The
// desktop stand-in serves the file "remote-config.json" of the data folder when there is one
// (so a tester can change tunables without a build), else the authored asset "RemoteConfig".
// A fetch is answered later on the main loop through FetchCompleted, never inside the call.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

enum class ConfigRequestStatus { None, Failed, Success, Pending };
enum class ConfigOrigin { Default, Cached, Remote };

const char* ConfigRequestStatusName(ConfigRequestStatus status);

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
};

class RemoteConfig {
public:
    // A served file larger than this is refused unread.
    static constexpr uintmax_t MaxFileBytes = 64 * 1024;

    static void SetCustomUserId(std::string_view id);
    static const std::string& CustomUserId();
    // Starts a fetch; the answer comes through FetchCompleted.
    static void FetchConfigs();
    static Signal<const ConfigResponse&>& FetchCompleted();
    // The values of the last successful fetch.
    static const std::map<std::string, int>& AppConfig();

    // Reads the values of a served file's text (`origin` names it in warnings); false when it
    // holds no "values" object. Values that are not 32-bit integers are left out with a warning.
    static bool ParseServed(const std::string& text, const std::string& origin,
                            std::map<std::string, int>& out);

    // Stand-in controls: seconds before an answer, and whether fetches fail.
    static void SetLatency(double seconds);
    static void SetFailing(bool failing);
    static void Reset();
};
