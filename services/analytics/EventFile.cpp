#include "services/analytics/EventFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

#include "engine/core/Debug.h"

bool EventFile::Append(const std::filesystem::path& file, const std::vector<AnalyticsEvent>& events,
                       std::string_view user) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::string lines;
    for (const AnalyticsEvent& e : events) {
        nlohmann::json line = {{"time", now}, {"user", user}, {"event", e.name}};
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [k, v] : e.parameters)
            params[k] = v;
        line["parameters"] = std::move(params);
        lines += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    std::FILE* f = std::fopen(file.c_str(), "ab");
    bool ok = f && std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (!ok) Debug::LogError("Analytics: events could not be written to {0}", file.string());
    return ok;
}
