/*
 * Loads and saves the window's shape as a small JSON file. Load turns to the old preference keys
 * when the file's size cannot be had, and passes what it finds to Save so that later runs read the
 * file. A bad field falls back on its own default, while text that is not a JSON object gives no
 * shape.
 */
#include "engine/platform/WindowShape.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
// Where older builds kept the shape.
constexpr const char* LegacyWidth = "WindowWidth";
constexpr const char* LegacyHeight = "WindowHeight";
constexpr const char* LegacyFullscreen = "FullScreen";
// A hand-edited or damaged file is read no further than this.
constexpr std::uintmax_t LargestFile = 4096;

std::optional<WindowShape> FromLegacyPrefs() {
    // Either key is enough and a missing one reads as 0, so FullScreen 1 alone gives a 0 by 0
    // full-screen shape.
    if (!PlayerPrefs::HasKey(LegacyWidth) && !PlayerPrefs::HasKey(LegacyFullscreen))
        return std::nullopt;
    WindowShape shape;
    shape.width = PlayerPrefs::GetInt(LegacyWidth, 0);
    shape.height = PlayerPrefs::GetInt(LegacyHeight, 0);
    shape.fullscreen = PlayerPrefs::GetInt(LegacyFullscreen, 0) == 1;
    return shape;
}

int IntOr(const nlohmann::json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return fallback;
    const auto v = it->get<int64_t>();
    // The range is checked in 64 bits, before the cast could cut the value: 1280 passes, -1 and
    // 100001 give the fallback.
    return v < 0 || v > 100000 ? fallback : static_cast<int>(v);
}
}  // namespace

fs::path WindowShape::File() {
    return Application::ConfigPath() / "window.json";
}

std::optional<WindowShape> WindowShape::Load() {
    const fs::path file = File();
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        // Nothing stored here yet: take what an older build kept, and keep it here from now on.
        auto legacy = FromLegacyPrefs();
        // The old keys go only once the file is in place; if Save fails they stay, and the next
        // Load tries again.
        if (legacy && Save(*legacy)) {
            PlayerPrefs::DeleteKey(LegacyWidth);
            PlayerPrefs::DeleteKey(LegacyHeight);
            PlayerPrefs::DeleteKey(LegacyFullscreen);
        }
        return legacy;
    }
    if (size > LargestFile) {
        Debug::LogWarning("{0} is {1} bytes, more than a window's shape takes: not read",
                          file.string(), size);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // With exceptions turned off, malformed or empty text comes back as a discarded value, caught
    // below.
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogWarning("{0} is not a window shape: the default shape is used", file.string());
        return std::nullopt;
    }
    WindowShape shape;
    shape.width = IntOr(j, "width", 0);
    shape.height = IntOr(j, "height", 0);
    auto full = j.find("fullscreen");
    shape.fullscreen = full != j.end() && full->is_boolean() && full->get<bool>();
    return shape;
}

bool WindowShape::Save(const WindowShape& shape) {
    const fs::path file = File();
    const fs::path part = file.string() + ".part";
    const nlohmann::json j = {
        {"width", shape.width}, {"height", shape.height}, {"fullscreen", shape.fullscreen}};
    {
        // The enclosing block closes this stream before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        // A failed open or write leaves the stream failed, so this one check covers both, and the
        // stored file is still untouched.
        if (!out.flush()) {
            Debug::LogWarning("The window's shape could not be written to {0}", part.string());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        Debug::LogWarning("The window's shape could not be kept in {0}: {1}", file.string(),
                          ec.message());
        return false;
    }
    return true;
}
