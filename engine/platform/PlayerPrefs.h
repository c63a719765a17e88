#pragma once
// The preference store: named integers, numbers and texts kept between runs in "prefs.sqlite"
// in the data folder. Values are held in memory and read back at once; Save() hands every change
// to a writer thread that commits it in one transaction, so a crash or a full disk leaves either
// the old or the new contents, never a mix, and a slow disk never holds up a frame. Saves asked
// for while a commit runs go out together with the next one. Where what is saved must be on
// disk before the game goes on (the application's end, a pause, a headless run's result),
// Flush() waits for the writer. A damaged store (one SQLite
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
    // Asks for the changes since the last save to be written, and returns without waiting for the
    // disk. True unless a failure is known already: the store could not be opened, or the
    // writer's last commit failed (with an error line and LastError; its changes stay pending
    // and go out with this and every later save until one can write). A true save is on disk
    // only once SavesKept() says so, or once Flush() returns true. A store in memory, or a data
    // folder its host writes back (the web page, DataFolderSync), commits at once instead, and
    // the result is that commit's.
    static bool Save();
    // Saves, then waits up to `limit` for the writer to finish: true when every save asked for
    // so far is committed. On a time-out (an error line) the commit goes on in the background.
    static bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // True when every save asked for so far is durable: committed by the writer and, where the
    // data folder is written back by its host, written back.
    static bool SavesKept();
    // Why the store could not be opened or the last save failed; empty while all is well.
    static std::string LastError();
    // True when the store is open, so that a save that failed goes through once the disk lets
    // it (a later Save() tries again; a store opened read-only is opened again for it). False
    // when it could not be opened: this run's values live in memory only.
    static bool IsOpen();

    // Opens the store at a file (closing any open one; unsaved changes are saved first and the
    // writer is waited for).
    // Without a call the store opens lazily in the application's data folder.
    static void Open(const std::filesystem::path& file);
    // Keeps the store in memory only, empty, for a run whose data is thrown away at its end (the
    // automated player's scratch games): saves succeed and nothing reaches the disk.
    static void OpenInMemory();
    // Closes the store after saving and waiting for the writer; the next access reopens it.
    static void Close();
    static std::filesystem::path FilePath();
    // How long opening waits for another program's lock before leaving the store alone.
    static void SetLockWait(std::chrono::milliseconds wait);
};
