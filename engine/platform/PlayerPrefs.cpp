#include "engine/platform/PlayerPrefs.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolderSync.h"
#include "engine/platform/PrefsWriter.h"
#include "engine/platform/SqliteDatabase.h"

namespace fs = std::filesystem;

namespace {

using Value = PrefValue;

// The layout of the prefs table this version writes; a file that says it is newer, or whose
// table has other columns, is refused rather than half-used.
constexpr int64_t kSchemaVersion = 1;
const std::vector<std::string> kColumns = {"key", "kind", "ival", "fval", "sval"};

// Once the store is open, a save waits this long for another program's lock before it gives
// up for now (its changes stay pending).
constexpr std::chrono::milliseconds kSaveBusyWait{1000};

// SQLite's own name for a database that lives in memory.
constexpr const char* kInMemory = ":memory:";

class Store;
Store& TheStore();

class Store {
public:
    ~Store() { Close(); }

    void EnsureOpen() {
        // While the writer runs, the connection is its own (it may open it anew): the store is
        // open for as long as the writer is there.
        if (writer_ || db_.IsOpen() || failed_) return;
        OpenAt(file_.empty() ? Application::PersistentDataPath() / "prefs.sqlite" : file_);
    }

    void OpenAt(const fs::path& file) {
        Close();
        file_ = file;
        std::error_code ec;
        if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
        switch (TryOpen()) {
            case Outcome::Ready:
                StartWriter();
                return;
            case Outcome::Damaged:
                SetAside();
                if (TryOpen() == Outcome::Ready) {
                    StartWriter();
                    return;
                }
                break;
            case Outcome::Locked:
                problem_ = file_.string() + " is locked by another program";
                Debug::LogError(
                    "Preference store {0} is locked by another program ({1}); it is left as it is "
                    "and this run's progress will not be kept",
                    file_.string(), db_.LastError());
                Fail();
                return;
            case Outcome::Refused:
                problem_ = file_.string() + " has a layout this version does not know";
                Fail();
                return;
            case Outcome::Unavailable:
                break;
        }
        problem_ = file_.string() + " cannot be opened (" + db_.LastError() + ")";
        Debug::LogError("Preference store {0} cannot be opened ({1}); preferences will not be kept",
                        file_.string(), db_.LastError());
        Fail();
    }

    void Close() {
        if (writer_) {
            // Nothing asked for is dropped: the writer finishes, however long the disk takes.
            Save();
            writer_->Drain(std::nullopt, [this] { Save(); });
            Report();
            writer_.reset();
        }
        db_.Close();
        values_.clear();
        pending_.clear();
        failed_ = false;
        refused_ = false;
        reported_.clear();
        problem_.clear();
    }

    std::map<std::string, Value, std::less<>> values_;
    PrefChanges pending_;  // changes since the last save, not yet handed to the writer
    fs::path file_;
    std::chrono::milliseconds lockWait_{10000};
    std::string problem_;       // why the store is unusable or the last save failed
    uint64_t lastRequest_ = 0;  // the data folder's write-back that keeps the last save

    void Set(std::string_view key, Value v) {
        EnsureOpen();
        values_[std::string(key)] = v;
        pending_.insert_or_assign(std::string(key), std::move(v));
    }
    void Delete(std::string_view key) {
        EnsureOpen();
        values_.erase(std::string(key));
        pending_.insert_or_assign(std::string(key), std::nullopt);
    }
    const Value* Get(std::string_view key) {
        EnsureOpen();
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    // Hands the changes to the writer; false when the store cannot take them or its last commit
    // failed.
    bool Save() {
        EnsureOpen();
        if (!writer_) {
            if (pending_.empty()) return true;
            refused_ = true;
            return false;
        }
        const bool inPlace = CommitsInPlace();
        const bool asked = writer_->Ask(std::exchange(pending_, {}), inPlace);
        Report();
        const PrefsWriter::Status status = writer_->Look();
        // Where the data folder is not durable by itself, the save is kept once it is written
        // back.
        if (inPlace && asked && status.kept) lastRequest_ = DataFolderSync::Request(file_.string());
        return status.error.empty();
    }

    bool Flush(std::chrono::milliseconds limit) {
        const bool accepted = Save();
        if (!writer_) return accepted;
        if (!writer_->Drain(std::chrono::steady_clock::now() + limit, [this] { Save(); })) {
            const double seconds = std::chrono::duration<double>(limit).count();
            problem_ = fmt::format("{}: still being written after {} s", file_.string(), seconds);
            Debug::LogError(
                "Preference store {0}: the save is still being written after {1} s; it goes on "
                "in the background",
                file_.string(), seconds);
            return false;
        }
        Report();
        return writer_->Look().kept;
    }

    bool SavesKept() const {
        if (!writer_) return !refused_;
        return writer_->Look().kept && DataFolderSync::Kept() >= lastRequest_;
    }

    // Says on the main loop what the writer found: a failure once per kind of trouble, and that
    // the changes are saved once a commit succeeds again.
    void Report() {
        if (!writer_) return;
        const PrefsWriter::Status status = writer_->Look();
        if (!status.error.empty()) {
            problem_ = file_.string() + ": " + status.error;
            // One line per kind of trouble, not one per save: a full disk would fill the log.
            if (reported_ != status.error) {
                reported_ = status.error;
                Debug::LogError(
                    "Preference store {0}: saving failed ({1}); the changes stay "
                    "pending and are saved with the next save that can write",
                    file_.string(), reported_);
            }
            return;
        }
        if (!reported_.empty()) {
            Debug::Log("Preference store {0}: the pending changes are saved", file_.string());
            reported_.clear();
        }
        if (status.kept) problem_.clear();
    }

private:
    enum class Outcome { Ready, Damaged, Locked, Refused, Unavailable };

    Outcome TryOpen() {
        values_.clear();
        if (!db_.Open(file_, lockWait_)) return Outcome::Unavailable;
        const Outcome outcome = Prepare();
        if (outcome != Outcome::Ready) {
            // Keep the fault for the message; closing does not touch it.
            db_.Close();
            return outcome;
        }
        db_.Exec("PRAGMA synchronous=FULL");
        db_.SetBusyWait(kSaveBusyWait);
        db_.Note(0);
        return Outcome::Ready;
    }

    Outcome FaultOutcome() const {
        switch (db_.LastFault()) {
            case SqliteFault::Damaged:
                return Outcome::Damaged;
            case SqliteFault::Busy:
                return Outcome::Locked;
            default:
                return Outcome::Unavailable;
        }
    }

    Outcome Prepare() {
        if (!db_.QuickCheck()) return FaultOutcome();
        const std::optional<int64_t> version = db_.UserVersion();
        if (!version) return FaultOutcome();
        std::vector<std::string> columns;
        {
            SqliteStatement info(db_, "PRAGMA table_info(prefs)");
            while (info.Next())
                columns.push_back(info.Text(1));
            if (info.Failed()) return FaultOutcome();
        }
        if (*version > kSchemaVersion || (!columns.empty() && columns != kColumns)) {
            Debug::LogError(
                "Preference store {0} has a layout this version does not know "
                "(schema {1}); it is left as it is and preferences will not be kept",
                file_.string(), *version);
            return Outcome::Refused;
        }
        if (columns.empty()) {
            SqliteTransaction create(db_);
            if (!create.Began() ||
                !db_.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
                          " ival INTEGER, fval REAL, sval TEXT)") ||
                !db_.SetUserVersion(kSchemaVersion) || !create.Commit()) {
                return FaultOutcome();
            }
        } else if (*version < kSchemaVersion && !db_.SetUserVersion(kSchemaVersion)) {
            // Stores of the first releases carry no version; a read-only one still reads.
            db_.Note(0);
        }
        return ReadAll() ? Outcome::Ready : FaultOutcome();
    }

    // The commits go to the writer's thread, which tells the main loop how each one went.
    void StartWriter() {
        writer_ = std::make_unique<PrefsWriter>(
            [this](const PrefChanges& changes) {
                if (WriteChanges(changes)) return std::string();
                const std::string error = db_.LastError();
                // A store opened while its folder could not be written stays read-only for
                // good; opened again, it writes once the folder can be written again.
                if (ReopenWritable() && WriteChanges(changes)) return std::string();
                return error;
            },
            [] { MainThread::Post([] { TheStore().Report(); }); });
    }

    // Runs on the writer's thread, which has the connection to itself. True when the store was
    // read-only and now opens for writing.
    bool ReopenWritable() {
        if (file_ == kInMemory || !db_.IsOpen() || sqlite3_db_readonly(db_.Handle(), "main") != 1)
            return false;
        // Opened beside the old one, which stays until the new one is known to write.
        SqliteDatabase fresh;
        if (!fresh.Open(file_, kSaveBusyWait) || !fresh.Exec("PRAGMA synchronous=FULL") ||
            sqlite3_db_readonly(fresh.Handle(), "main") != 0)
            return false;
        db_.Swap(fresh);
        return true;
    }

    // A commit that waits for no disk (a store in memory, or a data folder that lives in memory
    // and is written back by its host) runs at once on the caller's thread. On the web page the
    // files may only be touched from the main thread anyway.
    bool CommitsInPlace() const { return file_ == kInMemory || DataFolderSync::Installed(); }

    bool ReadAll() {
        SqliteStatement rows(db_, "SELECT key, kind, ival, fval, sval FROM prefs");
        while (rows.Next()) {
            if (rows.IsNull(0)) continue;
            const std::string key = rows.Text(0);
            switch (rows.Int(1)) {
                case 0:
                    values_[key] = static_cast<int>(rows.Int(2));
                    break;
                case 1:
                    values_[key] = static_cast<float>(rows.Real(3));
                    break;
                default:
                    values_[key] = rows.Text(4);
            }
        }
        return !rows.Failed();
    }

    // Runs on the writer's thread (or in place); the connection is its alone meanwhile.
    bool WriteChanges(const PrefChanges& changes) {
        SqliteTransaction save(db_);
        if (!save.Began()) return false;
        SqliteStatement put(db_,
                            "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval)"
                            " VALUES(?,?,?,?,?)");
        SqliteStatement del(db_, "DELETE FROM prefs WHERE key = ?");
        if (!put.Ok() || !del.Ok()) return false;
        for (const auto& [key, change] : changes) {
            SqliteStatement& st = change ? put : del;
            st.Reset();
            st.Bind(1, key);
            if (change) {
                const Value& v = *change;
                st.Bind(2, static_cast<int64_t>(v.index()));
                if (auto* i = std::get_if<int>(&v)) st.Bind(3, static_cast<int64_t>(*i));
                if (auto* f = std::get_if<float>(&v)) st.Bind(4, static_cast<double>(*f));
                if (auto* s = std::get_if<std::string>(&v)) st.Bind(5, std::string_view(*s));
            }
            if (!st.Run()) return false;
        }
        return save.Commit();
    }

    void SetAside() {
        db_.Close();
        if (auto aside = SqliteDatabase::MoveAside(file_)) {
            Debug::LogError(
                "Preference store {0} is damaged; it was moved to {1} and defaults are used",
                file_.string(), aside->string());
        }
    }

    // No store this run: values live in memory and every save reports failure.
    void Fail() {
        db_.Close();
        values_.clear();
        failed_ = true;
    }

public:
    bool Opened() const { return writer_ != nullptr; }

private:
    SqliteDatabase db_;
    std::unique_ptr<PrefsWriter> writer_;  // while the store is open
    bool failed_ = false;
    bool refused_ = false;  // a save was asked that the unusable store could not take
    std::string reported_;  // the save failure already in the log
};

Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace
void PlayerPrefs::SetInt(std::string_view key, int value) {
    TheStore().Set(key, value);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Value* v = TheStore().Get(key);
    if (auto* i = v ? std::get_if<int>(v) : nullptr) return *i;
    return defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    TheStore().Set(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Value* v = TheStore().Get(key);
    if (auto* f = v ? std::get_if<float>(v) : nullptr) return *f;
    return defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    TheStore().Set(key, std::string(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Value* v = TheStore().Get(key);
    if (auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return TheStore().Get(key) != nullptr;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    TheStore().Delete(key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    s.EnsureOpen();
    std::vector<std::string> keys;
    for (auto& [k, v] : s.values_)
        keys.push_back(k);
    for (auto& k : keys)
        s.Delete(k);
}

bool PlayerPrefs::Save() {
    return TheStore().Save();
}

bool PlayerPrefs::Flush(std::chrono::milliseconds limit) {
    return TheStore().Flush(limit);
}

bool PlayerPrefs::SavesKept() {
    Store& s = TheStore();
    s.Report();
    return s.SavesKept();
}

bool PlayerPrefs::IsOpen() {
    Store& s = TheStore();
    s.EnsureOpen();
    return s.Opened();
}

std::string PlayerPrefs::LastError() {
    Store& s = TheStore();
    s.Report();
    return s.problem_;
}

void PlayerPrefs::Open(const fs::path& file) {
    TheStore().OpenAt(file);
}

void PlayerPrefs::OpenInMemory() {
    TheStore().OpenAt(kInMemory);
}

void PlayerPrefs::Close() {
    Store& s = TheStore();
    s.Close();
    s.file_.clear();
}

fs::path PlayerPrefs::FilePath() {
    Store& s = TheStore();
    return s.file_.empty() ? Application::PersistentDataPath() / "prefs.sqlite" : s.file_;
}

void PlayerPrefs::SetLockWait(std::chrono::milliseconds wait) {
    TheStore().lockWait_ = wait;
}
