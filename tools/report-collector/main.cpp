// report-collector: receives the game's usage reports. Listens on UDP 127.0.0.1:8601 unless told
// otherwise, opens each sealed datagram with its private key (made on the first start when its
// file does not exist; the public key to give the game is printed at every start), and prints one
// JSON line per report on standard output (or appends it to a file). A datagram it refuses
// (altered, sealed to another key, replayed, stale, no report) is counted by kind and described
// on standard error. With the setting UsageReports.Format at "legacy" it reads the older
// AES-256-CBC datagrams of the settings' key and vector instead.
//
//   report-collector [--bind ADDR] [--port N] [--key FILE] [--max-age S] [--output FILE]
//                    [--settings FILE] [--set K=V]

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
#include "tools/report-collector/CollectorKey.h"
#include "tools/report-collector/ReportCollector.h"

namespace {

// The values here hold when an option is not given. An empty string stands for "not given": an
// empty key leads to the default path, an empty output to standard output, and an empty
// settingsFile skips the explicit load. An option given twice keeps its last value, while each
// --set adds an entry.
struct Options {
    std::string bind = "127.0.0.1";
    // The usage text spells this default out as 8601, so a change of the constant needs one there
    // too.
    uint16_t port = Constant::DataPort;
    std::string key;
    std::chrono::seconds maxAge = ReportCollector::DefaultMaxAge;
    std::string output;
    std::string settingsFile;
    std::vector<std::string> settings;
};

const char* kUsage =
    "Usage: report-collector [options]\n"
    "\n"
    "Receives Roost's sealed usage reports and prints one JSON line per report.\n"
    "\n"
    "Options:\n"
    "  --bind ADDR        IPv4 address to listen on (default 127.0.0.1, this machine only;\n"
    "                     0.0.0.0 accepts reports from other machines)\n"
    "  --port N           UDP port (default 8601)\n"
    "  --key FILE         the collector's private key (PEM); made, readable by you only, when\n"
    "                     FILE does not exist (default "
    "$XDG_CONFIG_HOME/roost/report-collector.key)\n"
    "  --max-age S        refuse reports sent more than S seconds before or after this machine's\n"
    "                     clock (default 300)\n"
    "  --output FILE      append the lines to FILE instead of printing them\n"
    "  --settings FILE    read the settings from FILE (default: the game's Settings.json)\n"
    "  --set KEY=VALUE    override a setting, e.g. UsageReports.Format=legacy to read the older\n"
    "                     AES-256-CBC reports of Constant.AESKey and Constant.AESIV\n"
    "  -h, --help         print this help\n";

// The whole text must be a number: from_chars takes no leading space or sign for an unsigned, and
// the check on `end` turns down "80x". Callers may use `out` only on true, since a value over
// `max` has already been written: "70000" with a max of 65535 returns false and leaves 70000
// behind.
bool ParseNumber(const std::string& value, unsigned max, unsigned& out) {
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    return ec == std::errc() && end == value.data() + value.size() && out <= max;
}

// Each option but help takes the next argument as its value, whatever that looks like: "--key
// --port 9000" makes "--port" the key path and then fails on 9000 as an unknown argument.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            // Leaves at once, before settings are loaded or a key file is made.
            std::printf("%s", kUsage);
            std::exit(0);
        }
        // Must come before argv[++i] below, which would otherwise build a string from the null
        // pointer that ends argv. The name is not looked up yet, so a last argument "--foo" is
        // told that it needs a value.
        if (i + 1 >= argc) {
            error = arg.starts_with("--") ? "option " + arg + " needs a value"
                                          : "unknown argument: " + arg;
            return false;
        }
        const std::string value = argv[++i];
        unsigned number = 0;
        if (arg == "--bind") {
            o.bind = value;
        } else if (arg == "--port") {
            // 0 passes as well and lets the system pick a free port.
            if (!ParseNumber(value, 65535, number)) {
                error = "bad port: \"" + value + "\"";
                return false;
            }
            // The cast loses nothing, as ParseNumber has capped the value at 65535.
            o.port = static_cast<uint16_t>(number);
        } else if (arg == "--key") {
            o.key = value;
        } else if (arg == "--max-age") {
            // Up to a day: a longer window only keeps more datagrams to tell replays by.
            if (!ParseNumber(value, 86400, number) || number == 0) {
                error = "bad --max-age: \"" + value + "\" (1 to 86400 seconds)";
                return false;
            }
            o.maxAge = std::chrono::seconds(number);
        } else if (arg == "--output") {
            o.output = value;
        } else if (arg == "--settings") {
            o.settingsFile = value;
        } else if (arg == "--set") {
            // Only collected here; main applies them after the settings file, so an override wins
            // wherever it stands on the command line.
            o.settings.push_back(value);
        } else {
            error = "unknown option: " + arg;
            return false;
        }
    }
    return true;
}

// The collector's configuration from the options and settings; false with `error` set.
bool Configure(const Options& o, ReportCollector::Config& config, std::string& error) {
    const std::string format = Settings::Get(Constant::UsageReportsFormat);
    if (format == "legacy") {
        // The legacy branch returns before any key file is touched, so --key and --max-age have no
        // effect in this format.
        config.format = ReportCollector::Format::Legacy;
        if (!AESHelper::HasUsableKey(error)) return false;
        std::fprintf(stderr,
                     "report-collector: reading legacy AES-256-CBC reports (no protection "
                     "against replays)\n");
        return true;
    }
    // An empty setting counts as sealed. The comparison is exact, so "Legacy" ends the start
    // instead of quietly falling back to another format.
    if (!format.empty() && format != "sealed") {
        error = std::string("the setting ") + Constant::UsageReportsFormat +
                " must be sealed or legacy";
        return false;
    }
    const std::string path = o.key.empty() ? CollectorKey::DefaultPath() : o.key;
    if (path.empty()) {
        error = "no HOME or XDG_CONFIG_HOME to keep the key in: give --key FILE";
        return false;
    }
    auto loaded = CollectorKey::LoadOrCreate(path, error);
    if (!loaded) return false;
    // A warning does not stop the start; only a missing result does.
    if (!loaded->warning.empty())
        std::fprintf(stderr, "report-collector: warning: %s\n", loaded->warning.c_str());
    // Only the public half is printed, and on standard error, so that standard output carries
    // nothing but JSON lines.
    const std::string publicKey = ReportSeal::ToBase64(loaded->keys.publicKey);
    std::fprintf(stderr, "report-collector: %s key %s\n",
                 loaded->created ? "made a new" : "using the", path.c_str());
    std::fprintf(stderr,
                 "report-collector: public key %s\n"
                 "report-collector: the game sends to it with --set %s=%s\n",
                 publicKey.c_str(), Constant::ReportPublicKey, publicKey.c_str());
    config.format = ReportCollector::Format::Sealed;
    config.keys = loaded->keys;
    config.maxAge = o.maxAge;
    return true;
}

}  // namespace

// Ends with 2 for bad arguments, settings or key, with 1 when the output file or the socket cannot
// be opened, and with 0 after a quit signal.
int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseArgs(argc, argv, o, error)) {
        std::fprintf(stderr, "report-collector: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    Debug::SetConsoleLevel(LogType::Warning);
    if (!o.settingsFile.empty()) Settings::LoadFile(o.settingsFile);
    ReportCollector::Config config;
    // The order matters: the file is loaded first, the overrides go on top, and Configure then
    // reads the result. A bad override short-circuits, so no key is made for a start that fails on
    // it.
    if (!Settings::ApplyOverrides(o.settings, error) || !Configure(o, config, error)) {
        std::fprintf(stderr, "report-collector: %s\n", error.c_str());
        return 2;
    }
    std::FILE* out = stdout;
    if (!o.output.empty()) {
        // Append mode keeps the lines of earlier runs. Opening before the socket is bound means
        // that a bad path ends the program without taking the port.
        out = std::fopen(o.output.c_str(), "a");
        if (!out) {
            std::fprintf(stderr, "report-collector: cannot append to %s\n", o.output.c_str());
            return 1;
        }
    }
    ReportCollector collector(config);
    if (!collector.Open(o.bind, o.port, error)) {
        std::fprintf(stderr, "report-collector: %s\n", error.c_str());
        return 1;
    }
    // Prints the collector's port and not o.port, which may be 0.
    std::fprintf(stderr, "report-collector: listening on %s:%u (Ctrl+C ends)\n", o.bind.c_str(),
                 collector.Port());
    Application::QuitOnSignals();
    while (!Application::QuitSignalled()) {
        // The short wait bounds how long a quit signal goes unseen on a quiet socket: the loop
        // looks again about every quarter of a second. An outcome of Nothing falls through both
        // branches.
        auto got = collector.Receive(std::chrono::milliseconds(250));
        if (got.kind == ReportCollector::Outcome::Kind::Report) {
            std::fprintf(out, "%s\n", ReportCollector::ToJsonLine(got.report).c_str());
            // Output to a file or pipe is block-buffered, so without the flush a reader would get
            // reports late and a killed process would lose them.
            std::fflush(out);
        } else if (got.kind == ReportCollector::Outcome::Kind::Refused) {
            // The brackets hold the count of this kind, then of all kinds, both including this
            // datagram: "refused as tampered (2 tampered, 3 refused in all)".
            std::fprintf(stderr,
                         "report-collector: datagram from %s refused as %s (%d %s, %d refused in "
                         "all): %s\n",
                         got.from.c_str(), ReportCollector::RefusalName(got.refusal),
                         collector.Refused(got.refusal), ReportCollector::RefusalName(got.refusal),
                         collector.Refused(), got.error.c_str());
        }
    }
    // The brackets appear only when something was refused: "5 reports, 3 refused datagrams (2
    // tampered, 1 replayed)", but "5 reports, 0 refused datagrams".
    const std::string byKind = collector.RefusedByKind();
    std::fprintf(stderr, "report-collector: %d reports, %d refused datagrams%s%s%s\n",
                 collector.Reports(), collector.Refused(), byKind.empty() ? "" : " (",
                 byKind.c_str(), byKind.empty() ? "" : ")");
    if (out != stdout) std::fclose(out);
    return 0;
}
