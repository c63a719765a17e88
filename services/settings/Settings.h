#pragma once
// Settings of the build: the time server, the leaderboard ids of both platforms, the ad network
// accounts, the usage report's key and vector, the games services' test knobs. They come from
// the settings file "Settings.json" of the asset folders (generated folder first), each key
// overridable on the command line (--set KEY=VALUE) and by tests.
//
// Values flagged secret in the file are never written to the log; ask IsSecret before logging one.

#include <string>
#include <string_view>
#include <vector>

class Settings {
public:
    // The value of a key, or an empty text when neither the file nor an override has it.
    static std::string Get(std::string_view key);
    // The value read as an integer or a number; `fallback` when absent, and `fallback` with a
    // warning naming the key when it is not a number from `min` to `max`.
    static int GetInt(std::string_view key, int fallback, int min, int max);
    static double GetNumber(std::string_view key, double fallback, double min, double max);
    // The value read as a switch: true, 1, yes or on; false, 0, no or off (any case). `fallback`
    // when absent, and `fallback` with a warning naming the key when it is none of these.
    static bool GetBool(std::string_view key, bool fallback);
    static bool Has(std::string_view key);
    static bool IsSecret(std::string_view key);

    // Replaces the value of a key for the rest of the process (or until ResetForTests).
    static void Override(std::string_view key, std::string value);
    // Applies "KEY=VALUE" pairs of the command line. A pair that is not KEY=VALUE or names a key
    // the settings file does not know is refused (nothing is applied) and `error` says why,
    // listing the known keys: a typo must not pass unnoticed.
    static bool ApplyOverrides(const std::vector<std::string>& pairs, std::string& error);

    // Reads the settings from this file instead of the asset folders (tools, tests).
    static void LoadFile(const std::string& path);
    // Forgets overrides and the loaded file; the next access reads the asset folders again.
    static void ResetForTests();
};
