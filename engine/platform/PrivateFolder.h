#pragma once
// Keeps a folder private to its owner: the folder and every folder in it 0700, every file 0600.
// Links are left alone (a link may lead out of the folder).

#include <filesystem>

namespace PrivateFolder {

// Takes read, write and search rights from the group and others, throughout `folder`. What
// cannot be changed (a file of another user) stays as it is.
void Restrict(const std::filesystem::path& folder);

}  // namespace PrivateFolder
