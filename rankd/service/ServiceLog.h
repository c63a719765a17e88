#pragma once
// rankd's log: lines in the game's own form, "[Kind]date-time message" with CR LF, on the
// standard error and, when one is set, in a log file. Safe from any thread.

#include <string>
#include <string_view>

namespace rankd {

enum class LogKind { Log, Warning, Error };

class ServiceLog {
public:
    // Also appends every line to `path` (kept open); false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void Write(LogKind kind, std::string_view message);
    // Lines are not written at all (tests that make many on purpose).
    static void SetQuiet(bool quiet);
    // One line as written.
    static std::string FormatLine(LogKind kind, std::string_view message);
};

inline void Log(std::string_view message) {
    ServiceLog::Write(LogKind::Log, message);
}
inline void LogWarning(std::string_view message) {
    ServiceLog::Write(LogKind::Warning, message);
}
inline void LogError(std::string_view message) {
    ServiceLog::Write(LogKind::Error, message);
}

}  // namespace rankd
