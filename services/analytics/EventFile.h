#pragma once
// The file behind both analytics stand-ins: events kept in memory, then appended as JSON lines
// ({"time":..,"user":..,"event":..,"parameters":{..}}) to a file of the data folder when
// flushed. Safe to use from any thread.

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct AnalyticsEvent {
    std::string name;
    // Parameters in the order given; values are written as JSON strings.
    std::vector<std::pair<std::string, std::string>> parameters;
};

class EventFile {
public:
    // `fileName` is a name inside the data folder ("analytics.jsonl").
    explicit EventFile(std::string fileName) : fileName_(std::move(fileName)) {}

    // Keeps the event; returns how many are kept now.
    size_t Add(AnalyticsEvent event);
    // The user the next written lines name.
    void SetUserId(std::string_view id);
    std::string UserId() const;
    // Appends the kept events; false (with an error line naming the file) when it cannot be
    // written, in which case they stay kept.
    bool Flush();
    // The kept events, oldest first.
    std::vector<AnalyticsEvent> Pending() const;
    // Forgets the events and the user.
    void Clear();

private:
    const std::string fileName_;
    mutable std::mutex mutex_;
    std::string user_;
    std::vector<AnalyticsEvent> pending_;
};
