#include "services/settings/Settings.h"

#include <charconv>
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
    bool secret = false;
};

struct State {
    bool loaded = false;
    std::optional<std::string> file;  // a file chosen by LoadFile
    std::map<std::string, Entry, std::less<>> values;
    std::map<std::string, std::string, std::less<>> overrides;
};

State& St() {
    static State state;
    return state;
}

std::string ToText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_null()) return {};
    return v.dump();
}

void ReadFile(const fs::path& file, State& st) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        Debug::LogError("Settings file {0} cannot be read", file.string());
        return;
    }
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
            e.value = ToText(item.value("value", nlohmann::json()));
            e.secret = item.value("secret", false);
        } else {
            e.value = ToText(item);
        }
        st.values[key] = std::move(e);
    }
}

State& Loaded() {
    State& st = St();
    if (st.loaded) return st;
    st.loaded = true;
    st.values.clear();
    if (st.file) {
        ReadFile(*st.file, st);
        return st;
    }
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

int Settings::GetInt(std::string_view key, int fallback) {
    const std::string* v = Find(key);
    if (!v || v->empty()) return fallback;
    int out = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    return ec == std::errc() && end == v->data() + v->size() ? out : fallback;
}

double Settings::GetNumber(std::string_view key, double fallback) {
    const std::string* v = Find(key);
    if (!v || v->empty()) return fallback;
    double out = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    return ec == std::errc() && end == v->data() + v->size() ? out : fallback;
}

bool Settings::Has(std::string_view key) {
    return Find(key) != nullptr;
}

bool Settings::IsSecret(std::string_view key) {
    State& st = Loaded();
    auto v = st.values.find(key);
    return v != st.values.end() && v->second.secret;
}

void Settings::Override(std::string_view key, std::string value) {
    St().overrides[std::string(key)] = std::move(value);
}

void Settings::ApplyOverrides(const std::vector<std::string>& pairs) {
    State& st = Loaded();
    for (const std::string& pair : pairs) {
        auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            Debug::LogWarning("Setting override \"{0}\" is not KEY=VALUE; ignored", pair);
            continue;
        }
        std::string key = pair.substr(0, eq);
        if (!st.values.contains(key)) {
            Debug::LogWarning("Setting {0} is not in the settings file; overridden anyway", key);
        }
        Override(key, pair.substr(eq + 1));
    }
}

void Settings::LoadFile(const std::string& path) {
    State& st = St();
    st.file = path;
    st.loaded = false;
}

void Settings::ResetForTests() {
    State& st = St();
    st.loaded = false;
    st.file.reset();
    st.values.clear();
    st.overrides.clear();
}
