/*
 * Buffers events under a mutex and appends them to the file in batches. Flush takes the whole
 * buffer out under the lock, formats and writes it unlocked, and puts it back when writing fails,
 * so other threads can go on adding meanwhile.
 */
#include "services/analytics/EventFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

size_t EventFile::Add(AnalyticsEvent event) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(event));
    return pending_.size();
}

void EventFile::SetUserId(std::string_view id) {
    std::lock_guard lock(mutex_);
    user_ = std::string(id);
}

std::string EventFile::UserId() const {
    std::lock_guard lock(mutex_);
    return user_;
}

bool EventFile::Flush() {
    std::vector<AnalyticsEvent> events;
    std::string user;
    {
        std::lock_guard lock(mutex_);
        events.swap(pending_);
        user = user_;
    }
    // Nothing to write counts as success and leaves the file system untouched.
    if (events.empty()) return true;
    // The whole batch shares one time, that of the flush.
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
        // Without the replace handler, dump throws on text that is not valid UTF-8.
        lines += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    const auto file = Application::PersistentDataPath() / fileName_;
    std::FILE* f = std::fopen(file.c_str(), "ab");
    bool ok = f && std::fwrite(lines.data(), 1, lines.size(), f) == lines.size();
    // Buffered bytes may leave the process only at the close, so its result counts too.
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        Debug::LogError("Analytics: events could not be written to {0}", file.string());
        std::lock_guard lock(mutex_);
        // Goes in front of what was added meanwhile, which keeps the oldest first.
        pending_.insert(pending_.begin(), events.begin(), events.end());
    }
    return ok;
}

std::vector<AnalyticsEvent> EventFile::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void EventFile::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    user_.clear();
}
