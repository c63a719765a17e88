/*
 * Strips group and other rights from a folder and its named entries; Tighten handles one path, and
 * its result tells Restrict whether there is a folder to go into.
 */
#include "engine/platform/PrivateFolder.h"

namespace fs = std::filesystem;

namespace PrivateFolder {

namespace {
constexpr fs::perms kOthers = fs::perms::group_all | fs::perms::others_all;

// False for anything but a plain file or folder (links above all).
bool Tighten(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !(fs::is_regular_file(status) || fs::is_directory(status))) return false;
    // A folder at 0755 has 055 in common with the mask and becomes 0700; a file at 0600 has
    // nothing to remove.
    if ((status.permissions() & kOthers) != fs::perms::none)
        fs::permissions(path, kOthers, fs::perm_options::remove, ec);
    return fs::is_directory(status);
}
}  // namespace

void Restrict(const fs::path& folder, std::initializer_list<std::string_view> entries) {
    if (!Tighten(folder)) return;
    for (std::string_view name : entries) {
        const fs::path entry = folder / name;
        // A named plain file is already tightened when this skips it.
        if (!Tighten(entry)) continue;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(entry, ec), end; !ec && it != end;
             it.increment(ec))
            Tighten(it->path());
    }
}

}  // namespace PrivateFolder
