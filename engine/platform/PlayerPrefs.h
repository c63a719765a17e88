#pragma once
// The preference store: named integers, numbers and texts kept between runs in "prefs.sqlite"
// in the data folder. Values are held in memory; Save() writes every change in one transaction,
// so a crash or a full disk leaves either the old or the new contents, never a mix. The engine
// also saves when the application is paused and when it ends. A damaged store (one SQLite
// reports as corrupt or not a database) is set aside under a name of its own, with an error
// line, and replaced by an empty one. A store that another program holds locked, or whose
// layout comes from a newer version, is never reset: it is left as it is and the run keeps its
// values in memory, with one error line.

#include <chrono>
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
    // changes stay pending and go out with the next save. Where the data folder must be written
    // back to be durable (the web page, DataFolderSync), a true save is kept for good only once
    // SavesKept() says so.
    static bool Save();
    // True when every committed save is durable: on disk, or written back by the host.
    static bool SavesKept();
    // Why the store could not be opened or the last save failed; empty while all is well.
    static std::string LastError();

    // Opens the store at a file (closing any open one, unsaved changes are saved first).
    // Without a call the store opens lazily in the application's data folder.
    static void Open(const std::filesystem::path& file);
    // Keeps the store in memory only, empty, for a run whose data is thrown away at its end (the
    // automated player's scratch games): saves succeed and nothing reaches the disk.
    static void OpenInMemory();
    // Closes the store after saving; the next access reopens it.
    static void Close();
    static std::filesystem::path FilePath();
    // How long opening waits for another program's lock before leaving the store alone.
    static void SetLockWait(std::chrono::milliseconds wait);
};
