#pragma once
// Where the program's data lives at run time. An installed program finds it beside itself
// (<prefix>/bin/roost reads <prefix>/share/roost; the Debian package's /usr/games/roost reads
// /usr/share/games/roost), so a package or a `cmake --install` to any prefix works without being
// told; a program started from inside its build tree falls back to the build's generated folder
// and the source tree's authored folder.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AssetLayout {
    std::string name;                          // "installed" or "build tree"
    std::vector<std::filesystem::path> roots;  // searched in this order
};

namespace AssetFolders {

// The running program's own file (from /proc/self/exe); empty when it cannot be told.
std::filesystem::path ExecutablePath();

// The layouts a program at `executable` may run from, in the order they are tried: the
// installed data folder relative to it, then (only for a program inside the build folder it was
// built in) that build tree.
std::vector<AssetLayout> Candidates(const std::filesystem::path& executable);

// True when `executable` lies in the build folder this program was built in (where a build or
// ./play.sh put it), false for an installed or copied program.
bool InBuildTree(const std::filesystem::path& executable);

// The build folder and the source tree this program was built from; empty where the build did
// not say (the web page).
std::filesystem::path BuildDirectory();
std::filesystem::path SourceDirectory();

// The first layout whose folders all exist; nothing when none does.
std::optional<AssetLayout> Choose(const std::vector<AssetLayout>& candidates);

// Every folder of the candidates, one per line with two spaces in front, for a message that
// says where the data was looked for.
std::string Describe(const std::vector<AssetLayout>& candidates);

}  // namespace AssetFolders
