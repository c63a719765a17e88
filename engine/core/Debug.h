#pragma once
// The debug log. Every line of the game goes through here; listeners (the log file writer, the
// debug overlay, tests) are told of each message after it is formatted.

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// The kind's name as it appears in the log file ("Log", "Warning", ...).
const char* LogTypeName(LogType type);

class LogSubscription;

class Debug {
public:
    using Listener = std::function<void(const std::string& message, const std::string& stackTrace,
                                        LogType type)>;

    // Messages use numbered placeholders: Debug::Log("PullToMap {0},{1}", row, col).
    template <typename... Args>
    static void Log(std::string_view format, const Args&... args) {
        if (Heard(LogType::Log)) Write(LogType::Log, Format(format, args...));
    }
    template <typename... Args>
    static void LogWarning(std::string_view format, const Args&... args) {
        if (Heard(LogType::Warning)) Write(LogType::Warning, Format(format, args...));
    }
    template <typename... Args>
    static void LogError(std::string_view format, const Args&... args) {
        if (Heard(LogType::Error)) Write(LogType::Error, Format(format, args...));
    }
    template <typename... Args>
    static void LogAssert(std::string_view format, const Args&... args) {
        if (Heard(LogType::Assert)) Write(LogType::Assert, Format(format, args...));
    }
    static void LogException(std::string_view what) {
        Write(LogType::Exception, std::string(what));
    }

    static void Write(LogType type, std::string message);
    // False when a line of this kind would reach nobody (no listener, not kept, not echoed):
    // such lines are not even formatted.
    static bool Heard(LogType type);

    // Listeners stay subscribed as long as the returned subscription lives.
    [[nodiscard]] static LogSubscription Subscribe(Listener listener);

    // A line logged before anyone who keeps lines was listening.
    struct EarlyLine {
        LogType type;
        std::string message;
        std::chrono::system_clock::time_point time;
    };
    // Keeps the lines logged from now on (the first few thousand) until TakeEarlyLines, so that
    // a log file opened later in start-up still holds the whole run.
    static void KeepEarlyLines();
    // The kept lines, oldest first; keeping stops.
    static std::vector<EarlyLine> TakeEarlyLines();

    // Lines at or above this importance are echoed to standard error (Error is most important).
    static void SetConsoleLevel(LogType least);

    // Formats like the log does; a bad format string yields the raw text and an error line.
    template <typename... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return std::string(format);
        } else {
            try {
                return fmt::vformat(format, fmt::make_format_args(args...));
            } catch (const fmt::format_error& e) {
                return std::string(format) + " <format error: " + e.what() + ">";
            }
        }
    }

private:
    friend class LogSubscription;
    static void Unsubscribe(int id);
};

class LogSubscription {
public:
    LogSubscription() = default;
    explicit LogSubscription(int id) : id_(id) {}
    LogSubscription(LogSubscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    LogSubscription& operator=(LogSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    LogSubscription(const LogSubscription&) = delete;
    LogSubscription& operator=(const LogSubscription&) = delete;
    ~LogSubscription() { Reset(); }
    void Reset() {
        if (id_) Debug::Unsubscribe(id_);
        id_ = 0;
    }

private:
    int id_ = 0;
};
