// report-collector: receives the game's usage reports. Listens on UDP 127.0.0.1:8601 unless told
// otherwise, decrypts each datagram with the key and vector of the settings file (the same one
// the game reads), and prints one JSON line per report on standard output (or appends it to a
// file). A datagram that is no report is counted and described on standard error.
//
//   report-collector [--bind ADDR] [--port N] [--output FILE] [--settings FILE] [--set K=V]

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "game/core/Constant.h"
#include "game/diagnostics/AESHelper.h"
#include "services/settings/Settings.h"
#include "tools/report-collector/ReportCollector.h"

namespace {

// What the command line sets. A repeated option overwrites its earlier value, except --set, whose
// values pile up in the order given.
struct Options {
    std::string bind = "127.0.0.1";
    uint16_t port = Constant::DataPort;
    std::string output;
    std::string settingsFile;
    std::vector<std::string> settings;
};

const char* kUsage =
    "Usage: report-collector [options]\n"
    "\n"
    "Receives Roost's encrypted usage reports and prints one JSON line per report.\n"
    "\n"
    "Options:\n"
    "  --bind ADDR        IPv4 address to listen on (default 127.0.0.1, this machine only;\n"
    "                     0.0.0.0 accepts reports from other machines)\n"
    "  --port N           UDP port (default 8601)\n"
    "  --output FILE      append the lines to FILE instead of printing them\n"
    "  --settings FILE    read the key and vector from FILE (default: the game's Settings.json)\n"
    "  --set KEY=VALUE    override a setting, e.g. Constant.AESKey\n"
    "  -h, --help         print this help\n";

// Walks the arguments in pairs of option and value. The help options take no value and end the
// process with status 0 from in here, so they are tested first.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::printf("%s", kUsage);
            std::exit(0);
        }
        // This runs before the name is looked at, so an unrecognised option in last place is
        // reported as needing a value.
        if (i + 1 >= argc) {
            error = arg.starts_with("--") ? "option " + arg + " needs a value"
                                          : "unknown argument: " + arg;
            return false;
        }
        // The next argument is taken whatever it looks like: in "--output -h" the file is named
        // "-h" and no help appears.
        const std::string value = argv[++i];
        if (arg == "--bind") {
            o.bind = value;
        } else if (arg == "--port") {
            unsigned port = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The whole value has to be digits: "80x" stops early at the x, while "" and "-1"
            // yield no number. 65536 parses but is out of range, so the cast below cannot lose
            // bits. 0 passes and lets Open pick a free port.
            if (ec != std::errc() || end != value.data() + value.size() || port > 65535) {
                error = "bad port: \"" + value + "\"";
                return false;
            }
            o.port = static_cast<uint16_t>(port);
        } else if (arg == "--output") {
            o.output = value;
        } else if (arg == "--settings") {
            o.settingsFile = value;
        } else if (arg == "--set") {
            o.settings.push_back(value);
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseArgs(argc, argv, o, error)) {
        std::fprintf(stderr, "report-collector: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    Debug::SetConsoleLevel(LogType::Warning);
    // The file is loaded before the overrides are applied, and the key is checked last, when both
    // sources have had their say.
    if (!o.settingsFile.empty()) Settings::LoadFile(o.settingsFile);
    // Checked before the output file and the socket are opened, so a bad setting ends the run
    // without creating a file. Status 2 stands for bad arguments or settings, status 1 for a file
    // or socket that cannot be opened.
    if (!Settings::ApplyOverrides(o.settings, error) || !AESHelper::HasUsableKey(error)) {
        std::fprintf(stderr, "report-collector: %s\n", error.c_str());
        return 2;
    }
    std::FILE* out = stdout;
    if (!o.output.empty()) {
        // Append mode keeps the lines of earlier runs and creates the file if there is none.
        out = std::fopen(o.output.c_str(), "a");
        if (!out) {
            std::fprintf(stderr, "report-collector: cannot append to %s\n", o.output.c_str());
            return 1;
        }
    }
    ReportCollector collector;
    if (!collector.Open(o.bind, o.port, error)) {
        std::fprintf(stderr, "report-collector: %s\n", error.c_str());
        return 1;
    }
    // Prints the collector's port, not the requested one, which may have been 0. Like the other
    // notices it goes to standard error, so they don't mix with the JSON lines on standard output.
    std::fprintf(stderr, "report-collector: listening on %s:%u (Ctrl+C ends)\n", o.bind.c_str(),
                 collector.Port());
    Application::QuitOnSignals();
    while (!Application::QuitSignalled()) {
        // The short wait bounds how long a quiet socket can delay the next look at the quit flag:
        // about a quarter of a second. An outcome of Nothing matches neither branch and simply
        // goes round again.
        auto got = collector.Receive(std::chrono::milliseconds(250));
        if (got.kind == ReportCollector::Outcome::Kind::Report) {
            std::fprintf(out, "%s\n", ReportCollector::ToJsonLine(got.report).c_str());
            // Flushed after each report, so a reader following the file or pipe sees the line at
            // once instead of when the buffer fills.
            std::fflush(out);
        } else if (got.kind == ReportCollector::Outcome::Kind::Garbage) {
            std::fprintf(stderr, "report-collector: datagram from %s refused (%d so far): %s\n",
                         got.from.c_str(), collector.Garbage(), got.error.c_str());
        }
    }
    std::fprintf(stderr, "report-collector: %d reports, %d refused datagrams\n",
                 collector.Reports(), collector.Garbage());
    if (out != stdout) std::fclose(out);
    return 0;
}
