/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction;
 * an empty path_ marks failure and leaves nothing to delete.
 */
#include "engine/platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

TempFolder::TempFolder(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error_ = "there is no temporary folder: " + ec.message();
        return;
    }
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp fills in the six X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) {
        error_ = "no folder could be made in " + base.string() + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
