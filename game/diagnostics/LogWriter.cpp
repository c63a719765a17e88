#include "game/diagnostics/LogWriter.h"

#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <ctime>

#include <algorithm>
#include <cctype>
#include <vector>

#include <fmt/format.h>

#include "engine/platform/Application.h"

namespace fs = std::filesystem;

namespace {

// 1601-01-01 lies 11644473600 seconds before the Unix epoch.
constexpr int64_t kEpochDifference100ns = 11644473600LL * 10'000'000LL;

// The time locale the desktop asks for, or none when it asks for the plain "C" one.
locale_t DesktopTimeLocale() {
    static const locale_t locale = [] {
        std::string name;
        for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                name = v;
                break;
            }
        }
        if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) {
            return locale_t{};
        }
        return newlocale(LC_TIME_MASK, name.c_str(), locale_t{});
    }();
    return locale;
}

bool IsLogFileName(const fs::path& file) {
    const std::string stem = file.stem().string();
    return file.extension() == ".log" && !stem.empty() &&
           std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

fs::path LogWriter::LogFolder() {
    return Application::StatePath() / "Logs";
}

int64_t LogWriter::FileTime(Clock::time_point time) {
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
            time.time_since_epoch());
    return ticks.count() + kEpochDifference100ns;
}

std::string LogWriter::FormatDateTime(Clock::time_point time) {
    const std::time_t seconds = Clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[128];
    size_t n = 0;
    if (locale_t locale = DesktopTimeLocale())
        n = strftime_l(text, sizeof text, "%x %X", &local, locale);
    if (n == 0) n = std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return std::string(text, n);
}

std::string LogWriter::FormatLine(LogType type, Clock::time_point time, std::string_view message) {
    return fmt::format("[{}]{} {}\r\n", LogTypeName(type), FormatDateTime(time), message);
}

void LogWriter::Awake() {
    Open();
    // Start-up logged before this object existed; those lines belong to the run as well. They
    // are taken before the cache's lock: a line logged on another thread holds the log's lock
    // while it waits for the cache's, and the other order could leave both waiting for ever.
    const std::vector<Debug::EarlyLine> early = Debug::TakeEarlyLines();
    std::lock_guard lock(cacheMutex);
    for (const Debug::EarlyLine& line : early)
        logCache += FormatLine(line.type, line.time, line.message);
}

void LogWriter::Open() {
    filePath = OpenLogFile(Clock::now(), writer);
}

fs::path LogWriter::OpenLogFile(Clock::time_point start, std::ofstream& out) {
    const fs::path folder = LogFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / (std::to_string(FileTime(start)) + ".log");
    // A file of the same name (a second writer within the same tick) is continued.
    out.open(file, std::ios::binary | std::ios::app);
    if (!out.is_open()) {
        Debug::LogWarning("Log file {0} cannot be opened; this run keeps no log file",
                          file.string());
        return {};
    }
    RemoveOldLogs(file);
    return file;
}

void LogWriter::RemoveOldLogs(const fs::path& current) {
    std::error_code ec;
    std::vector<fs::path> logs;
    for (const fs::directory_entry& entry : fs::directory_iterator(current.parent_path(), ec)) {
        if (entry.is_regular_file(ec) && IsLogFileName(entry.path())) logs.push_back(entry.path());
    }
    if (logs.size() <= static_cast<size_t>(KeptLogs)) return;
    // Names are file times: a longer name is later, and equal lengths compare as text.
    std::sort(logs.begin(), logs.end(), [](const fs::path& a, const fs::path& b) {
        const std::string x = a.stem().string(), y = b.stem().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    for (size_t i = 0; i + KeptLogs < logs.size(); ++i) {
        if (logs[i] == current) continue;
        if (!fs::remove(logs[i], ec) && ec) {
            Debug::LogWarning("Old log file {0} cannot be removed: {1}", logs[i].string(),
                              ec.message());
        }
    }
}

void LogWriter::WriteUntakenEarlyLines() {
    const std::vector<Debug::EarlyLine> lines = Debug::TakeEarlyLines();
    if (lines.empty()) return;
    std::ofstream out;
    if (OpenLogFile(lines.front().time, out).empty()) return;
    for (const Debug::EarlyLine& line : lines)
        out << FormatLine(line.type, line.time, line.message);
}

void LogWriter::OnEnable() {
    subscription = Debug::Subscribe([this](const std::string& message, const std::string&,
                                           LogType type) { Receive(message, type); });
}

void LogWriter::OnDisable() {
    subscription.Reset();
}

void LogWriter::Receive(const std::string& message, LogType type) {
    const std::string line = FormatLine(type, Clock::now(), message);
    std::lock_guard lock(cacheMutex);
    logCache += line;
}

void LogWriter::Update() {
    WriteCache();
}

void LogWriter::WriteCache() {
    std::string text;
    {
        std::lock_guard lock(cacheMutex);
        text.swap(logCache);
    }
    // Without a file the lines are dropped: a log that cannot be opened costs nothing more.
    if (!writer.is_open() || text.empty()) return;
    // Each frame's lines reach the file at once, so a crash loses at most the frame it ends.
    writer.write(text.data(), static_cast<std::streamsize>(text.size()));
    writer.flush();
}

void LogWriter::OnApplicationPause(bool paused) {
    if (paused) WriteCache();
}

void LogWriter::OnApplicationQuit() {
    WriteCache();
}

void LogWriter::OnDestroy() {
    subscription.Reset();
    WriteCache();
    writer.close();
}
