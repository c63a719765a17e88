// The settings file: any bytes load (or are refused) without ending the game, and numbers come
// back inside the range asked for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzQuiet.h"
#include "services/settings/Settings.h"

namespace {

// The reader takes a file, as the game gives it one: an unlinked one in memory (or in the temp
// folder), reached through its descriptor, so nothing is left behind however the run ends.
struct ScratchFile {
    ScratchFile() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string name = (base / "roost-fuzz-settings-XXXXXX").string();
        fd = mkstemp(name.data());
        unlink(name.c_str());
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    void Write(const uint8_t* data, size_t size) const {
        if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
    }
    int fd = -1;
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = QuietLog();
    (void)quiet;
    static const ScratchFile file;
    file.Write(data, size);
    Settings::ResetForTests();
    Settings::LoadFile(file.path);
    for (const char* key :
         {"Constant.TimeServer", "Constant.AESKey", "GamesServices.SignInLatency", ""}) {
        Settings::Get(key);
        Settings::IsSecret(key);
        const double n = Settings::GetNumber(key, 0.5, 0, 60);
        if (!(n >= 0 && n <= 60)) __builtin_trap();
        const int i = Settings::GetInt(key, 3, 0, 9);
        if (i < 0 || i > 9) __builtin_trap();
    }
    std::string error;
    Settings::ApplyOverrides({"Constant.TimeServer=localhost"}, error);
    return 0;
}
