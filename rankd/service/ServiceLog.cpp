/*
 * Formats log lines and writes them to the standard error and an optional file. Write checks the
 * quiet flag, builds the line through FormatLine outside the lock, then holds logMutex while
 * writing, so lines from different threads do not mix. OpenFile swaps the file under the same
 * mutex.
 */
#include "rankd/service/ServiceLog.h"

#include <locale.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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

// The date and time as the game writes them: the desktop's own form (LC_ALL, LC_TIME, LANG),
// or month/day/year with a four-digit year when it has none.
locale_t TimeLocale() {
    // Worked out once, at the first line logged; later changes to the environment have no effect.
    // The first variable that is not empty wins.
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
        // Gives a null locale when the named one is not installed, and FormatLine then uses the
        // fixed form.
        return newlocale(LC_TIME_MASK, name.c_str(), locale_t{});
    }();
    return locale;
}

}  // namespace

bool ServiceLog::OpenFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    // The new file is opened before the old one is closed, so a failure leaves logging as it was.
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
    char when[128];
    size_t n = 0;
    if (locale_t locale = TimeLocale()) n = strftime_l(when, sizeof when, "%x %X", &local, locale);
    // strftime_l returns 0 when the text does not fit the buffer, so this covers that case as well
    // as a missing locale.
    if (n == 0) n = std::strftime(when, sizeof when, "%m/%d/%Y %H:%M:%S", &local);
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
        // Flushed after each line, so the file is current even if the process ends abruptly.
        std::fflush(logFile);
    }
}

}  // namespace rankd
