#pragma once
// The preference store: named integers, numbers and texts kept between runs in "prefs.sqlite"
// in the data folder. Values are held in memory; Save() writes every change in one transaction,
// so a crash or a full disk leaves either the old or the new contents, never a mix. The engine
// also saves when the application is paused and when it ends. A damaged store is set aside
// (renamed, with an error line) and replaced by an empty one.

#include <filesystem>
#include <string>
#include <string_view>

class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the changes since the last save to disk. False (with an error line) on failure; the
    // changes stay pending and go out with the next save.
    static bool Save();

    // Opens the store at a file (closing any open one, unsaved changes are saved first).
    // Without a call the store opens lazily in the application's data folder.
    static void Open(const std::filesystem::path& file);
    // Closes the store after saving; the next access reopens it.
    static void Close();
    static std::filesystem::path FilePath();
};
