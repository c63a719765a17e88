#include "engine/platform/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <optional>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int, float, std::string>;

struct Change {
    std::optional<Value> value;  // empty: deleted
};

class Store {
public:
    ~Store() { Close(); }

    void EnsureOpen() {
        if (db_ || failed_) return;
        OpenAt(file_.empty() ? Application::PersistentDataPath() / "prefs.sqlite" : file_);
    }

    void OpenAt(const fs::path& file) {
        Close();
        file_ = file;
        failed_ = false;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!TryOpen() || !ReadAll()) {
            SetAside();
            if (!TryOpen() || !ReadAll()) {
                Debug::LogError("Preference store {0} cannot be opened; preferences will not be kept",
                                file_.string());
                CloseDb();
                failed_ = true;
            }
        }
    }

    void Close() {
        if (db_) Save();
        CloseDb();
        values_.clear();
        pending_.clear();
        failed_ = false;
    }

    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Change, std::less<>> pending_;
    fs::path file_;

    void Set(std::string_view key, Value v) {
        EnsureOpen();
        values_[std::string(key)] = v;
        pending_[std::string(key)] = Change{std::move(v)};
    }
    void Delete(std::string_view key) {
        EnsureOpen();
        values_.erase(std::string(key));
        pending_[std::string(key)] = Change{};
    }
    const Value* Get(std::string_view key) {
        EnsureOpen();
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    bool Save() {
        EnsureOpen();
        if (pending_.empty()) return true;
        if (!db_) return false;
        if (!Exec("BEGIN IMMEDIATE")) return false;
        sqlite3_stmt* put = nullptr;
        sqlite3_stmt* del = nullptr;
        bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?,?,?,?,?)",
                                     -1, &put, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) ==
                      SQLITE_OK;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            const auto& [key, change] = *it;
            sqlite3_stmt* st = change.value ? put : del;
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (change.value) {
                const Value& v = *change.value;
                sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
                if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int64(st, 3, *i);
                if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 4, *f);
                if (auto* s = std::get_if<std::string>(&v)) {
                    sqlite3_bind_text(st, 5, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
                }
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        if (!ok || !Exec("COMMIT")) {
            Debug::LogError("Preference store {0}: saving failed ({1}); the changes stay pending",
                            file_.string(), sqlite3_errmsg(db_));
            Exec("ROLLBACK");
            return false;
        }
        pending_.clear();
        return true;
    }

private:
    bool TryOpen() {
        CloseDb();
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        return Exec("PRAGMA synchronous=FULL") &&
               Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
                    " ival INTEGER, fval REAL, sval TEXT)");
    }

    bool ReadAll() {
        values_.clear();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return false;
        bool healthy = sqlite3_step(st) == SQLITE_ROW &&
                       std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        if (!healthy) return false;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &st,
                               nullptr) != SQLITE_OK) {
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k) continue;
            switch (sqlite3_column_int(st, 1)) {
                case 0: values_[k] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
                case 1: values_[k] = static_cast<float>(sqlite3_column_double(st, 3)); break;
                default: {
                    const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
                    values_[k] = std::string(s ? s : "");
                }
            }
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

    void SetAside() {
        CloseDb();
        std::error_code ec;
        if (!fs::exists(file_, ec)) return;
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        fs::path aside = file_;
        aside += ".damaged-" + std::to_string(stamp);
        fs::rename(file_, aside, ec);
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            fs::path extra = file_;
            extra += suffix;
            fs::remove(extra, ec);
        }
        Debug::LogError("Preference store {0} is damaged; it was moved to {1} and defaults are used",
                        file_.string(), aside.string());
    }

    bool Exec(const char* sql) {
        return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void CloseDb() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    bool failed_ = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { TheStore().Set(key, value); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Value* v = TheStore().Get(key);
    if (auto* i = v ? std::get_if<int>(v) : nullptr) return *i;
    return defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) { TheStore().Set(key, value); }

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

bool PlayerPrefs::HasKey(std::string_view key) { return TheStore().Get(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) { TheStore().Delete(key); }

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    s.EnsureOpen();
    std::vector<std::string> keys;
    for (auto& [k, v] : s.values_) keys.push_back(k);
    for (auto& k : keys) s.Delete(k);
}

bool PlayerPrefs::Save() { return TheStore().Save(); }

void PlayerPrefs::Open(const fs::path& file) { TheStore().OpenAt(file); }

void PlayerPrefs::Close() {
    Store& s = TheStore();
    s.Close();
    s.file_.clear();
}

fs::path PlayerPrefs::FilePath() {
    Store& s = TheStore();
    return s.file_.empty() ? Application::PersistentDataPath() / "prefs.sqlite" : s.file_;
}
