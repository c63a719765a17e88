/*
 * Turns the argument list into a LaunchOptions record and writes the help text. Two tables map
 * option names to small lambdas that fill the record: one for bare switches, one for options whose
 * lambda also judges a value. The loop splits off an inline value, looks the name up in both
 * tables and stops at the first problem with an error text. A repeated option overwrites its
 * earlier value, except --set, which collects them.
 */
#include "game/shell/startup/LaunchOptions.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

#include "game/shell/language/LanguageData.h"

namespace {
// The whole text must be the number: "12" passes, while "12x" stops early and fails.
// std::from_chars also takes no leading space or plus sign, and a number too large for T comes
// back as an error.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

// The first element is already read as an option, so `args` must come without the program name.
std::optional<LaunchOptions> LaunchOptions::Parse(const std::vector<std::string>& args,
                                                  std::string& error) {
    LaunchOptions o;
    std::string hint;  // what a bad value could have been
    using Flag = std::function<void()>;
    using Valued = std::function<bool(const std::string&)>;
    // The lambdas in both tables hold references to `o` and `hint`, so the tables must not outlive
    // this call.
    const std::map<std::string, Flag> flags = {
        {"--help", [&] { o.help = true; }},
        {"-h", [&] { o.help = true; }},
        {"--version", [&] { o.version = true; }},
        {"--headless", [&] { o.headless = true; }},
        {"--fullscreen", [&] { o.fullscreen = true; }},
        {"--autoplay", [&] { o.autoplay = true; }},
        {"--boosters", [&] { o.boosters = true; }},
        {"--debug-overlay", [&] { o.debugOverlay = true; }},
    };
    const std::map<std::string, Valued> valued = {
        {"--data-dir",
         [&](const std::string& v) {
             o.dataDir = v;
             // A lambda may write the record before it refuses the value, because a failure
             // discards the whole record.
             return !v.empty();
         }},
        {"--language",
         [&](const std::string& v) {
             const KnownLanguage* language = LanguageData::FindLanguage(v);
             if (!language) {
                 hint = " (known languages: " + LanguageData::KnownCodes() + ")";
                 return false;
             }
             // The record takes the code from the language table, not the text as typed.
             o.language = language->code;
             return true;
         }},
        {"--platform",
         [&](const std::string& v) {
             o.platform = v;
             return v == "desktop" || v == "android" || v == "ios";
         }},
        {"--screenshot",
         [&](const std::string& v) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--frames",
         [&](const std::string& v) {
             int n = 0;
             if (!ParseNumber(v, n) || n < 1) return false;
             o.frames = n;
             return true;
         }},
        {"--level",
         [&](const std::string& v) {
             int n = 0;
             // Only the lower bound is tested here; GameBoot::Start refuses a level above
             // Constant::MaxLevel.
             if (!ParseNumber(v, n) || n < 1) return false;
             o.level = n;
             return true;
         }},
        {"--seed",
         [&](const std::string& v) {
             unsigned n = 0;
             // Zero is a valid seed, so there is no lower bound to test; a minus sign already
             // fails in the unsigned parse.
             if (!ParseNumber(v, n)) return false;
             o.seed = n;
             return true;
         }},
        {"--skill",
         [&](const std::string& v) {
             char* end = nullptr;
             const float f = std::strtof(v.c_str(), &end);
             // The first test catches text with no number, the second catches leftovers such as
             // "0.5x". The range is written negated so that "nan", which strtof accepts, is
             // refused too: its comparisons are false.
             if (end == v.c_str() || *end != '\0' || !(f >= 0 && f <= 1)) {
                 hint = " (a skill from 0 to 1)";
                 return false;
             }
             o.skill = f;
             return true;
         }},
        {"--set",
         [&](const std::string& v) {
             auto eq = v.find('=');
             // The key must not be empty, but the value may be: "a=" passes and "=5" does not.
             if (eq == std::string::npos || eq == 0) return false;
             o.settings.push_back(v);
             return true;
         }},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Being optional, this tells "--data-dir=", an empty value that gets refused, from
        // "--data-dir", which takes the next argument.
        std::optional<std::string> inlineValue;
        // The split is at the first '=', so "--set=a=b" gives the name "--set" and the value
        // "a=b". A single-dash argument is not split, which makes "-h=1" an unknown option.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        if (auto f = flags.find(arg); f != flags.end()) {
            if (inlineValue) {
                error = "option " + arg + " takes no value";
                return std::nullopt;
            }
            f->second();
            continue;
        }
        if (auto v = valued.find(arg); v != valued.end()) {
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moving `i` on keeps the loop from reading the value as an option of its own;
                // whatever follows is taken, even if it starts with a dash.
                value = args[++i];
            } else {
                error = "option " + arg + " needs a value";
                return std::nullopt;
            }
            if (!v->second(value)) {
                error = "bad value for " + arg + ": \"" + value + "\"" + hint;
                return std::nullopt;
            }
            continue;
        }
        error = "unknown option: " + args[i];
        return std::nullopt;
    }
    // Options are not checked against one another: --skill without --autoplay is accepted here.
    return o;
}

std::string LaunchOptions::Usage(const std::string& program) {
    // This text is kept by hand apart from the tables in Parse, so a new option needs an entry in
    // both.
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "Options:\n"
           "  --headless           run without a window or sound\n"
           "  --fullscreen         start in full screen\n"
           "  --data-dir DIR       keep progress and logs in DIR\n"
           "                       (default: $XDG_DATA_HOME/roost or ~/.local/share/roost)\n"
           "  --language NAME      play in a language: en, zh-CN, zh-TW, ko, ja\n"
           "                       (default: the one chosen in Settings, else the system's\n"
           "                       LC_ALL, LC_MESSAGES or LANG)\n"
           "  --platform KIND      behave as on desktop, android or ios (default desktop)\n"
           "  --level N            start straight into level N\n"
           "  --autoplay           let the automated player shoot\n"
           "  --skill S            with --autoplay: play as a person of skill S (0 to 1),\n"
           "                       aiming by the aim line with a person's aim error\n"
           "  --boosters           with --autoplay: use the boosters too (headless without\n"
           "                       --data-dir: with 1000 gold of its own to buy them)\n"
           "  --debug-overlay      show the frame rate, the level and the colour groups\n"
           "                       over the level (F3 shows and hides it)\n"
           "  --seed N             fix the random seed\n"
           "  --frames N           quit after N frames\n"
           "  --screenshot FILE    save a PNG of the last frame and quit\n"
           "  --set KEY=VALUE      override a setting of the settings file\n"
           "  --version            print the version\n"
           "  -h, --help           print this help\n";
}
