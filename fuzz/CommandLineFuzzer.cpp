// The command line: arguments separated by NUL bytes; parsing never throws or exits, and what
// it accepts is in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/startup/LaunchOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty()) args.push_back(current);
    std::string error;
    if (auto options = LaunchOptions::Parse(args, error)) {
        if (options->frames && *options->frames < 1) __builtin_trap();
        if (options->level && *options->level < 1) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
