/*
 * Answers typed lookups of settings by key from two maps: values read from one JSON file, and
 * overrides that win over them. The first lookup loads the file, and later ones reuse the result,
 * even when loading failed. The getters share one search and differ in how they turn the text into
 * a type; text that does not fit gives the caller's fallback with a warning. LoadFile and
 * ResetForTests only clear the loaded mark, so the next lookup does the reading.
 */
#include "services/settings/Settings.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string value;
    // Kept beside the file's value, not the override's, so a secret key stays secret when its
    // value is overridden.
    bool secret = false;
};

// The transparent comparators let both maps be searched with a string_view without building a
// string for each lookup.
struct State {
    bool loaded = false;
    std::optional<std::string> file;  // a file chosen by LoadFile
    std::map<std::string, Entry, std::less<>> values;
    std::map<std::string, std::string, std::less<>> overrides;
};

State& St() {
    // Built on first use, so a lookup made while other static objects are being constructed still
    // finds a ready state.
    static State state;
    return state;
}

// Everything is stored as text, the form overrides arrive in. True becomes "1", which GetBool and
// GetInt can both read; 2.5 becomes "2.5", and null becomes empty text, which the typed getters
// treat as absent.
std::string ToText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_null()) return {};
    return v.dump();
}

void ReadFile(const fs::path& file, State& st) {
    std::string bytes, why;
    if (!ReadWholeFile(file, bytes, MaxRecordBytes, &why)) {
        Debug::LogError("Settings file {0} cannot be read ({1}); built-in defaults are used",
                        file.string(), why);
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Debug::LogError("Settings file {0} is not a JSON object; built-in defaults are used",
                        file.string());
        return;
    }
    for (auto& [key, item] : doc.items()) {
        if (key.starts_with("_")) continue;  // notes for the reader
        Entry e;
        if (item.is_object()) {
            // An object without "value" still makes an entry, with empty text, so the key counts
            // as known to Has and ApplyOverrides.
            e.value = ToText(item.value("value", nlohmann::json()));
            if (auto secret = item.find("secret"); secret != item.end()) {
                // A flag that is not true or false is a slip in the file; when in doubt the
                // value is kept out of the log.
                e.secret = !secret->is_boolean() || secret->get<bool>();
                if (!secret->is_boolean()) {
                    Debug::LogError(
                        "Settings file {0}: \"secret\" of {1} must be true or false; "
                        "the value is treated as secret",
                        file.string(), key);
                }
            }
        } else {
            e.value = ToText(item);
        }
        st.values[key] = std::move(e);
    }
}

State& Loaded() {
    State& st = St();
    if (st.loaded) return st;
    // Set before reading, so a missing or broken file is reported once and not tried again at
    // every lookup.
    st.loaded = true;
    st.values.clear();
    if (st.file) {
        ReadFile(*st.file, st);
        return st;
    }
    // The first root that has the file ends the search, even if that file turns out unreadable;
    // files of several roots are never merged.
    for (const fs::path& root : AssetStore::Instance().Roots()) {
        fs::path candidate = root / "Settings.json";
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            ReadFile(candidate, st);
            return st;
        }
    }
    Debug::LogWarning("Settings file Settings.json not found; built-in defaults are used");
    return st;
}

// The pointer leads into one of the maps, so it must be used before anything changes or reloads
// them.
const std::string* Find(std::string_view key) {
    State& st = Loaded();
    if (auto o = st.overrides.find(key); o != st.overrides.end()) return &o->second;
    if (auto v = st.values.find(key); v != st.values.end()) return &v->second.value;
    return nullptr;
}

}  // namespace

std::string Settings::Get(std::string_view key) {
    const std::string* v = Find(key);
    return v ? *v : std::string();
}

int Settings::GetInt(std::string_view key, int fallback, int min, int max) {
    const std::string* v = Find(key);
    if (!v || v->empty()) return fallback;
    int out = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The end check refuses trailing text: "12ms" parses as 12 but stops at the "m", so the
    // fallback is used.
    if (ec != std::errc() || end != v->data() + v->size() || out < min || out > max) {
        Debug::LogWarning("Setting {0} must be a whole number from {1} to {2}; {3} is used", key,
                          min, max, fallback);
        return fallback;
    }
    return out;
}

double Settings::GetNumber(std::string_view key, double fallback, double min, double max) {
    const std::string* v = Find(key);
    if (!v || v->empty()) return fallback;
    // Read as from_chars would (older libc++ has none for floating point): no leading space,
    // sign "+" or hexadecimal, the whole text, in range. strtod needs the text to end in a zero.
    const std::string text = *v;
    const bool plainStart = !std::isspace(static_cast<unsigned char>(text[0])) && text[0] != '+';
    // Skips a minus sign so that "-0x10" is recognised as hexadecimal just like "0x10".
    const size_t digits = text[0] == '-' ? 1 : 0;
    const bool hex = text.size() > digits + 1 && text[digits] == '0' &&
                     (text[digits + 1] == 'x' || text[digits + 1] == 'X');
    char* end = nullptr;
    // strtod sets errno only on trouble, so an ERANGE left by an earlier call would make a good
    // number look out of range.
    errno = 0;
    const double out = std::strtod(text.c_str(), &end);
    const bool whole = end == text.c_str() + text.size() && errno != ERANGE;
    // NaN fails every comparison, so it is ruled out by name.
    if (!plainStart || hex || !whole || std::isnan(out) || out < min || out > max) {
        Debug::LogWarning("Setting {0} must be a number from {1} to {2}; {3} is used", key, min,
                          max, fallback);
        return fallback;
    }
    return out;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    const std::string* v = Find(key);
    if (!v || v->empty()) return fallback;
    std::string word;
    for (unsigned char c : *v)
        word += static_cast<char>(std::tolower(c));
    if (word == "1" || word == "true" || word == "yes" || word == "on") return true;
    if (word == "0" || word == "false" || word == "no" || word == "off") return false;
    Debug::LogWarning("Setting {0} must be true or false; {1} is used", key,
                      fallback ? "true" : "false");
    return fallback;
}

// True for a key whose value is empty too, which Get alone cannot tell from a missing one.
bool Settings::Has(std::string_view key) {
    return Find(key) != nullptr;
}

bool Settings::IsSecret(std::string_view key) {
    State& st = Loaded();
    auto v = st.values.find(key);
    return v != st.values.end() && v->second.secret;
}

void Settings::Override(std::string_view key, std::string value) {
    // Loads nothing: overrides live apart from the file's values, so one set before the first
    // lookup survives the loading.
    St().overrides[std::string(key)] = std::move(value);
}

bool Settings::ApplyOverrides(const std::vector<std::string>& pairs, std::string& error) {
    State& st = Loaded();
    // All or nothing: a typo in one pair must not leave the others half-applied.
    for (const std::string& pair : pairs) {
        // Splits at the first "=", so "A=b=c" sets A to "b=c"; "A=" sets an empty text, which
        // makes the typed getters return their fallback.
        auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "the setting \"" + pair + "\" is not KEY=VALUE";
            return false;
        }
        // Only keys from the file count as known, so when no file could be read every pair is
        // refused.
        if (!st.values.contains(std::string_view(pair).substr(0, eq))) {
            error = "there is no setting " + pair.substr(0, eq) + "; the settings are:";
            for (const auto& [key, entry] : st.values)
                error += "\n  " + key;
            return false;
        }
    }
    for (const std::string& pair : pairs) {
        auto eq = pair.find('=');
        Override(pair.substr(0, eq), pair.substr(eq + 1));
    }
    return true;
}

void Settings::LoadFile(const std::string& path) {
    State& st = St();
    st.file = path;
    // The old values stay until the next lookup clears them and reads this file; overrides are
    // kept and still win.
    st.loaded = false;
}

void Settings::ResetForTests() {
    State& st = St();
    st.loaded = false;
    st.file.reset();
    st.values.clear();
    st.overrides.clear();
}
