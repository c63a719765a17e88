/*
 * Serves integer values from a local JSON file after a delay, with one process-wide state behind
 * the static methods. FetchConfigs posts a job to ServiceDispatcher; when it runs, it checks the
 * failure switch and the network, then reads and parses the file. Success replaces the stored
 * values, while a failure leaves those of the last good fetch in place. Either way the completion
 * signal is raised with the outcome.
 */
#include "services/remoteconfig/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include <cstdint>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "services/games/ServiceDispatcher.h"

namespace {

struct State {
    std::string userId;
    std::map<std::string, int> values;
    double latency = 0.3;
    bool failing = false;
    Signal<const ConfigResponse&> completed;
};

State& S() {
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static State state;
    return state;
}

// Reads the served values; false when there is nothing usable to serve.
bool ReadServed(std::map<std::string, int>& out) {
    std::filesystem::path file = Application::PersistentDataPath() / "remote-config.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        file = AssetStore::Instance().Locate("RemoteConfig");
    if (file.empty()) return false;
    // A configuration is a few hundred bytes; anything huge is refused before it is read.
    const auto size = std::filesystem::file_size(file, ec);
    // A size that cannot be read does not refuse the file by itself; ParseServed measures the text
    // once more.
    if (!ec && size > RemoteConfig::MaxFileBytes) {
        Debug::LogWarning("RemoteConfig: {0} holds {1} bytes, more than {2}; it is not read",
                          file.string(), size, RemoteConfig::MaxFileBytes);
        return false;
    }
    std::string text;
    if (!ReadWholeFile(file, text)) return false;
    return RemoteConfig::ParseServed(text, file.string(), out);
}

}  // namespace

bool RemoteConfig::ParseServed(const std::string& text, const std::string& origin,
                               std::map<std::string, int>& out) {
    if (text.size() > MaxFileBytes) {
        Debug::LogWarning("RemoteConfig: {0} holds {1} bytes, more than {2}; it is not read",
                          origin, text.size(), MaxFileBytes);
        return false;
    }
    // With exceptions turned off, malformed text gives a discarded value that is not an object, so
    // it takes the same path as a missing "values".
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        Debug::LogWarning("RemoteConfig: {0} holds no \"values\" object", origin);
        return false;
    }
    // Cleared only once the document has proved usable; on a false return the caller's map is
    // unchanged.
    out.clear();
    // The library parses non-negative integers as unsigned, so both kinds are compared in their
    // own type: read as int64_t, 18446744073709551615 would become -1 and pass. 2147483647 is
    // kept; 2147483648 and 1.0 are left out without failing the rest.
    for (const auto& [key, value] : doc["values"].items()) {
        // get<int>() would wrap 99999999999 into 1215752191: check the width first.
        const bool fits = value.is_number_integer() &&
                          (value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t{INT32_MAX}
                                                      : value.get<int64_t>() >= INT32_MIN &&
                                                            value.get<int64_t>() <= INT32_MAX);
        if (fits) {
            out[key] = static_cast<int>(value.get<int64_t>());
        } else {
            Debug::LogWarning("RemoteConfig: \"{0}\" in {1} is not a 32-bit integer; left out", key,
                              origin);
        }
    }
    return true;
}

const char* ConfigRequestStatusName(ConfigRequestStatus status) {
    switch (status) {
        case ConfigRequestStatus::None:
            return "None";
        case ConfigRequestStatus::Failed:
            return "Failed";
        case ConfigRequestStatus::Success:
            return "Success";
        case ConfigRequestStatus::Pending:
            return "Pending";
    }
    return "None";
}

void RemoteConfig::SetCustomUserId(std::string_view id) {
    S().userId = std::string(id);
}
const std::string& RemoteConfig::CustomUserId() {
    return S().userId;
}

void RemoteConfig::FetchConfigs() {
    // The latency is taken at the call, but the failure switch and the network are looked at when
    // the answer runs. Without a current engine the post is dropped and no completion is raised.
    ServiceDispatcher::Post(S().latency, [] {
        ConfigResponse response;
        std::map<std::string, int> values;
        if (!S().failing &&
            Application::InternetReachability() != NetworkReachability::NotReachable &&
            ReadServed(values)) {
            S().values = std::move(values);
            response = {ConfigOrigin::Remote, ConfigRequestStatus::Success};
        } else {
            response = {ConfigOrigin::Default, ConfigRequestStatus::Failed};
        }
        // Raised after the values are stored, so a listener already finds the new ones in
        // AppConfig.
        S().completed.Raise(response);
    });
}

Signal<const ConfigResponse&>& RemoteConfig::FetchCompleted() {
    return S().completed;
}
// This is the live map: its contents change with the next successful fetch or Reset.
const std::map<std::string, int>& RemoteConfig::AppConfig() {
    return S().values;
}
void RemoteConfig::SetLatency(double seconds) {
    S().latency = seconds;
}
void RemoteConfig::SetFailing(bool failing) {
    S().failing = failing;
}

// Listeners stay connected, and a fetch already posted still answers, under the restored switches.
void RemoteConfig::Reset() {
    S().userId.clear();
    S().values.clear();
    S().latency = 0.3;
    S().failing = false;
}
