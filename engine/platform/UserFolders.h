#pragma once
// Where a desktop program keeps a user's files, by the XDG base-directory rules: a variable that
// holds a relative path (or nothing) is ignored, and the default under the home folder is taken;
// the home folder is $HOME when that is an absolute path, else the user's entry in the system's
// user database.

#include <filesystem>
#include <string>

namespace UserFolders {

// The user's home folder; empty when neither $HOME nor the user database names one.
std::filesystem::path Home();

// `variable`'s folder when it holds an absolute path, else Home() / `fallback` (empty when there
// is no home either). For example Base("XDG_STATE_HOME", ".local/state").
std::filesystem::path Base(const char* variable, const std::filesystem::path& fallback);

}  // namespace UserFolders
