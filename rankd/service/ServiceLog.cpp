#include "rankd/service/ServiceLog.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace rankd {
namespace {

std::mutex logMutex;
std::FILE* logFile = nullptr;
std::atomic<bool> quiet{false};

const char* KindName(LogKind kind) {
    switch (kind) {
        case LogKind::Warning:
            return "Warning";
        case LogKind::Error:
            return "Error";
        case LogKind::Log:
            break;
    }
    return "Log";
}

}  // namespace

bool ServiceLog::OpenFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    std::lock_guard lock(logMutex);
    if (logFile) std::fclose(logFile);
    logFile = f;
    return true;
}

void ServiceLog::SetQuiet(bool q) {
    quiet = q;
}

std::string ServiceLog::FormatLine(LogKind kind, std::string_view message) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    const size_t n = std::strftime(when, sizeof when, "%x %X", &local);
    std::string line = "[";
    line += KindName(kind);
    line += "]";
    line.append(when, n);
    line += ' ';
    line += message;
    line += "\r\n";
    return line;
}

void ServiceLog::Write(LogKind kind, std::string_view message) {
    if (quiet) return;
    const std::string line = FormatLine(kind, message);
    std::lock_guard lock(logMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (logFile) {
        std::fwrite(line.data(), 1, line.size(), logFile);
        std::fflush(logFile);
    }
}

}  // namespace rankd
