#include "engine/platform/PrivateFolder.h"

namespace fs = std::filesystem;

namespace PrivateFolder {

namespace {
constexpr fs::perms kOthers = fs::perms::group_all | fs::perms::others_all;

void Tighten(const fs::path& path, const fs::file_status& status) {
    if ((status.permissions() & kOthers) == fs::perms::none) return;
    std::error_code ec;
    fs::permissions(path, kOthers, fs::perm_options::remove, ec);
}
}  // namespace

void Restrict(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status top = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(top)) return;
    Tighten(folder, top);
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_regular_file(status) || fs::is_directory(status)) Tighten(it->path(), status);
    }
}

}  // namespace PrivateFolder
