#pragma once
// The log file of a run: every line of the debug log goes to "<data folder>/Logs/<file time>.log"
// as "[Kind]date-time message" with CR LF, UTF-8 without a byte-order mark. Lines are gathered as
// they come (from any thread) and written once a frame; the file is flushed when the game
// pauses, quits or is interrupted, and the folder keeps the newest KeptLogs logs. Lives on the
// long-lived GameImmortal object.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"

class LogWriter : public Component {
public:
    using Clock = std::chrono::system_clock;

    static constexpr int KeptLogs = 20;

    // "<data folder>/Logs".
    static std::filesystem::path LogFolder();
    // The number of 100-nanosecond intervals since 1601-01-01 00:00 UTC.
    static int64_t FileTime(Clock::time_point time);
    // One line of the file: kind in brackets, the local date-time, a blank, the message, CR LF.
    static std::string FormatLine(LogType type, Clock::time_point time, std::string_view message);
    // The local date and time in the desktop's own short-date, long-time form (LC_TIME), or
    // "MM/dd/yyyy HH:mm:ss" when it names none.
    static std::string FormatDateTime(Clock::time_point time);

    // Writes the lines kept since launch (Debug::KeepEarlyLines) when no writer ever took them:
    // a run that ends before start-up has made its objects leaves its log too.
    static void WriteUntakenEarlyLines();

    // The file this writer writes; empty when it could not be opened.
    const std::filesystem::path& FilePath() const { return filePath; }
    bool IsOpen() const { return writer.is_open(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Open();
    // Opens the log file of a run that started at `start`; its path, or empty (with a warning).
    static std::filesystem::path OpenLogFile(Clock::time_point start, std::ofstream& out);
    // Removes the oldest logs beside `current` beyond KeptLogs (only files named like a log).
    static void RemoveOldLogs(const std::filesystem::path& current);
    void Receive(const std::string& message, LogType type);
    // Writes what was gathered since the last frame to the file.
    void WriteCache();

    std::ofstream writer;
    std::filesystem::path filePath;
    std::mutex cacheMutex;
    std::string logCache;
    LogSubscription subscription;
};
