#pragma once
// A folder of its own under the system's temporary folder: made at once under a name nobody else
// has (mkdtemp), removed with everything in it when it goes. A name made up from a process id or
// a fixed word can already be in use by a program running beside this one, or be left over from
// one that was killed.

#include <filesystem>
#include <string>
#include <string_view>

class TempFolder {
public:
    // The folder's name starts with `prefix`.
    explicit TempFolder(std::string_view prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // False when no folder could be made; Error() says why and Path() is empty.
    bool Ok() const { return !path_.empty(); }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string error_;
};
