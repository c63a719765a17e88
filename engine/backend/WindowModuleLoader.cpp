// Finds and loads the window module (see WindowBackend.h). It stays loaded until the program
// ends: the engine's objects made by it may live that long.
#include <filesystem>

#include "engine/assets/AssetFolders.h"
#include "engine/backend/WindowBackend.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace fs = std::filesystem;

#ifndef __EMSCRIPTEN__
namespace {

constexpr const char* ModuleFile = "roost-window.so";

// Beside the program in its build tree, else where an installation puts it.
std::vector<fs::path> ModuleCandidates() {
    std::vector<fs::path> out;
    const fs::path self = AssetFolders::ExecutablePath();
    if (self.empty()) return out;
    if (AssetFolders::InBuildTree(self)) out.push_back(AssetFolders::BuildDirectory() / ModuleFile);
#ifdef ROOST_INSTALL_MODULES_FROM_BIN
    out.push_back(
        (self.parent_path() / ROOST_INSTALL_MODULES_FROM_BIN / ModuleFile).lexically_normal());
#endif
    return out;
}

}  // namespace
#endif

std::unique_ptr<WindowBackend> OpenWindowBackend(const WindowOptions& options, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)options;
    error = "this build has no window module";
    return nullptr;
#else
    static OpenWindowEntry open = nullptr;
    if (!open) {
        std::string looked;
        for (const fs::path& file : ModuleCandidates()) {
            std::error_code ec;
            if (!fs::exists(file, ec)) {
                looked += " " + file.string();
                continue;
            }
            // Bound at once, so that a module that does not fit this program fails here, with
            // the missing name, and not in the middle of a frame.
            void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                error = std::string("the window module could not be loaded: ") + dlerror();
                return nullptr;
            }
            open = reinterpret_cast<OpenWindowEntry>(dlsym(module, WindowModuleEntry));
            if (!open) {
                error = file.string() + " is not the window module: " + dlerror();
                return nullptr;
            }
            break;
        }
        if (!open) {
            error = "the window module " + std::string(ModuleFile) + " was not found (looked in" +
                    looked + ")";
            return nullptr;
        }
    }
    return std::unique_ptr<WindowBackend>(open(&options, &error));
#endif
}
