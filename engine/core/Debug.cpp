/*
 * Delivers log lines to standard error, to the early-line store and to listeners, under one lock.
 * The logging templates ask Heard first, which compares against leastHeard without locking, so
 * lines nobody wants are never formatted. Whatever changes the listeners, the keeping of early
 * lines or the console level must therefore call UpdateHeard before it releases the lock.
 */
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {
struct ListenerEntry {
    int id;
    Debug::Listener fn;
};

struct LogState {
    // Recursive because a listener that logs enters Write again on the same thread.
    std::recursive_mutex mutex;
    std::vector<ListenerEntry> listeners;
    int nextId = 1;
    // Agrees with the 1 that leastHeard starts at, since UpdateHeard has not run yet.
    LogType consoleLevel = LogType::Error;
    bool delivering = false;
    bool keepEarly = false;
    std::vector<Debug::EarlyLine> early;
};

constexpr size_t kMaxEarlyLines = 4000;

// The least important kind anyone hears (see Importance), read without the lock on every line.
std::atomic<int> leastHeard{1};

LogState& State() {
    static LogState state;
    return state;
}

// Smaller is more important. LogType's own values cannot serve, as Exception is 4 there but ranks
// first here.
int Importance(LogType t) {
    switch (t) {
        case LogType::Exception:
            return 0;
        case LogType::Error:
            return 1;
        case LogType::Assert:
            return 2;
        case LogType::Warning:
            return 3;
        case LogType::Log:
            return 4;
    }
    return 4;
}

// Called with the state's lock held, after anything that changes who hears what.
void UpdateHeard(const LogState& s) {
    // One listener is enough to let everything through (4). With none, and a console level of
    // Warning, the limit is 3 and plain Log lines are dropped.
    leastHeard.store(
        s.keepEarly || !s.listeners.empty() ? Importance(LogType::Log) : Importance(s.consoleLevel),
        std::memory_order_relaxed);
}
}  // namespace

bool Debug::Heard(LogType type) {
    return Importance(type) <= leastHeard.load(std::memory_order_relaxed);
}

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Debug::Write(LogType type, std::string message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (Importance(type) <= Importance(s.consoleLevel)) {
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), message.c_str());
    }
    if (s.keepEarly && s.early.size() < kMaxEarlyLines)
        s.early.push_back({type, message, std::chrono::system_clock::now()});
    // A listener that logs would recurse forever; its own lines only reach the console.
    if (s.delivering) return;
    s.delivering = true;
    // Iterating over a copy lets a listener subscribe or unsubscribe during delivery; one removed
    // meanwhile still gets this line.
    auto snapshot = s.listeners;
    for (auto& l : snapshot) {
        try {
            l.fn(message, std::string(), type);
        } catch (...) {
            // A failing listener must not break logging for the rest.
        }
    }
    s.delivering = false;
}

LogSubscription Debug::Subscribe(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 because LogSubscription uses 0 for holding nothing.
    int id = s.nextId++;
    s.listeners.push_back({id, std::move(listener)});
    UpdateHeard(s);
    return LogSubscription(id);
}

void Debug::Unsubscribe(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const ListenerEntry& e) { return e.id == id; });
    UpdateHeard(s);
}

void Debug::KeepEarlyLines() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.keepEarly = true;
    UpdateHeard(s);
}

std::vector<Debug::EarlyLine> Debug::TakeEarlyLines() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.keepEarly = false;
    UpdateHeard(s);
    return std::exchange(s.early, {});
}

void Debug::SetConsoleLevel(LogType least) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = least;
    UpdateHeard(s);
}
