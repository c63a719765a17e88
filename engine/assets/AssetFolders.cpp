#include "engine/assets/AssetFolders.h"

namespace fs = std::filesystem;

namespace AssetFolders {

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

std::vector<AssetLayout> Candidates(const fs::path& executable) {
    std::vector<AssetLayout> layouts;
#ifdef ROOST_INSTALL_DATA_FROM_BIN
    if (!executable.empty()) {
        fs::path data = (executable.parent_path() / ROOST_INSTALL_DATA_FROM_BIN).lexically_normal();
        layouts.push_back({"installed", {data}});
    }
#else
    (void)executable;
#endif
#if defined(ROOST_GENERATED_ASSETS) && defined(ROOST_SOURCE_ASSETS)
    // The web page's data is always in its own file system; a desktop program uses the build's
    // folders only while it runs from inside that build, so an installed copy of it never does.
#ifdef __EMSCRIPTEN__
    const bool inBuildTree = true;
#else
    const bool inBuildTree = InBuildTree(executable);
#endif
    if (inBuildTree)
        layouts.push_back({"build tree", {ROOST_GENERATED_ASSETS, ROOST_SOURCE_ASSETS}});
#endif
    return layouts;
}

fs::path BuildDirectory() {
#ifdef ROOST_BUILD_DIR
    return fs::path(ROOST_BUILD_DIR).lexically_normal();
#else
    return {};
#endif
}

fs::path SourceDirectory() {
#ifdef ROOST_SOURCE_DIR
    return fs::path(ROOST_SOURCE_DIR).lexically_normal();
#else
    return {};
#endif
}

bool InBuildTree(const fs::path& executable) {
    const fs::path build = BuildDirectory();
    if (build.empty() || executable.empty()) return false;
    // Symbolic links on the way (a build folder reached through one) do not make it elsewhere.
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(executable, ec);
    if (ec) exe = executable.lexically_normal();
    fs::path root = fs::weakly_canonical(build, ec);
    if (ec) root = build;
    const fs::path rel = exe.parent_path().lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

std::optional<AssetLayout> Choose(const std::vector<AssetLayout>& candidates) {
    for (const AssetLayout& layout : candidates) {
        // A layout without roots must not win by default; a failed directory check counts as a
        // missing folder instead of throwing.
        bool all = !layout.roots.empty();
        for (const fs::path& root : layout.roots) {
            std::error_code ec;
            all = all && fs::is_directory(root, ec);
        }
        if (all) return layout;
    }
    return std::nullopt;
}

std::string Describe(const std::vector<AssetLayout>& candidates) {
    std::string text;
    for (const AssetLayout& layout : candidates) {
        for (const fs::path& root : layout.roots)
            text += "  " + root.string() + " (" + layout.name + ")\n";
    }
    return text;
}

}  // namespace AssetFolders
