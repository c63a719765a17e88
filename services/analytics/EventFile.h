#pragma once
// The file behind both analytics stand-ins: events appended as JSON lines
// ({"time":..,"user":..,"event":..,"parameters":{..}}) to a file in the data folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AnalyticsEvent {
    std::string name;
    // Parameters in the order given; values are written as JSON strings.
    std::vector<std::pair<std::string, std::string>> parameters;
};

namespace EventFile {

// Appends the events, stamped with the current time and the user id; false, with an error line
// naming the file, when it cannot be written.
bool Append(const std::filesystem::path& file, const std::vector<AnalyticsEvent>& events,
            std::string_view user);

}  // namespace EventFile
