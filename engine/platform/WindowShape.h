#pragma once
// The window's size and full-screen choice, kept for the next run in the configuration folder
// (Application::ConfigPath(): $XDG_CONFIG_HOME/roost, or the one folder of --data-dir) as
// window.json. A shape stored by an older build in the preference store is read once and
// moved.

#include <filesystem>
#include <optional>

struct WindowShape {
    int width = 0;  // 0: never resized, the default size
    int height = 0;
    bool fullscreen = false;

    // The stored shape; nothing when none was stored or the file cannot be read.
    static std::optional<WindowShape> Load();
    // Replaces the stored shape (written beside and renamed, so it is never half written).
    // False, with a warning logged, when it cannot be written.
    static bool Save(const WindowShape& shape);
    static std::filesystem::path File();
};
