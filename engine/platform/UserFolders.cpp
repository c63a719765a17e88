/*
 * Finds per-user folders from environment variables, taking only absolute paths: Base falls back
 * on Home, and Home on the user database.
 */
#include "engine/platform/UserFolders.h"

#ifndef __EMSCRIPTEN__
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace fs = std::filesystem;

namespace UserFolders {

namespace {
fs::path AbsoluteFrom(const char* value) {
    if (!value || !*value) return {};
    fs::path path(value);
    return path.is_absolute() ? path : fs::path();
}
}  // namespace

fs::path Home() {
    if (fs::path home = AbsoluteFrom(std::getenv("HOME")); !home.empty()) return home;
#ifndef __EMSCRIPTEN__
    if (const passwd* entry = getpwuid(getuid())) return AbsoluteFrom(entry->pw_dir);
#endif
    return {};
}

fs::path Base(const char* variable, const fs::path& fallback) {
    if (fs::path base = AbsoluteFrom(std::getenv(variable)); !base.empty()) return base;
    // An empty home is caught before joining: with the fallback appended it would become a
    // relative path, resolved against the working directory.
    const fs::path home = Home();
    return home.empty() ? fs::path() : home / fallback;
}

}  // namespace UserFolders
