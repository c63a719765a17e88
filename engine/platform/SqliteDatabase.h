#pragma once
// The one way the game speaks to SQLite: a connection, prepared statements and transactions,
// each closed, finalised or rolled back however the caller leaves. Outside text only ever goes
// in through Bind, never into the SQL itself.
//
// Failures are classified, because they call for different answers: a store that is only
// locked by another program must be waited for and left alone, while a corrupt one may be set
// aside.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

enum class SqliteFault {
    None,
    Busy,     // locked or busy: another connection holds the file
    Damaged,  // corrupt, or not a database at all
    Other,    // read-only, full disk, no such folder, a bad statement
};

// The fault class of an SQLite result code (primary or extended).
SqliteFault ClassifySqliteResult(int rc);

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase() { Close(); }

    // Opens (creating when missing) the file, waiting up to `busyWait` whenever another
    // connection holds a lock. Opening does not read the file: the first statement finds out
    // whether it is healthy.
    bool Open(const std::filesystem::path& file, std::chrono::milliseconds busyWait);
    void Close();
    // Trades connections with `other` (its faults too).
    void Swap(SqliteDatabase& other) {
        std::swap(db_, other.db_);
        std::swap(lastFault_, other.lastFault_);
        std::swap(lastError_, other.lastError_);
    }
    // How long later statements wait for another connection's lock.
    void SetBusyWait(std::chrono::milliseconds wait);
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }

    // Runs statements without results. False, with LastFault and LastError set, on failure.
    bool Exec(std::string_view sql);
    // "ok" from SQLite's quick check, or the fault of the check.
    bool QuickCheck();
    // The schema version kept in the file (PRAGMA user_version); nothing on failure.
    std::optional<int64_t> UserVersion();
    bool SetUserVersion(int64_t version);
    // Replaces this database's contents with a copy of `source`'s (a file read into memory in
    // one go); false, with the fault, on failure.
    bool CopyFrom(SqliteDatabase& source);
    // Rows the last statement run inserted, changed or deleted.
    int64_t Changes() const;

    SqliteFault LastFault() const { return lastFault_; }
    const std::string& LastError() const { return lastError_; }
    // Records the result of a call made on the handle (statements report through this).
    void Note(int rc);
    void SetFault(SqliteFault fault, std::string error) {
        lastFault_ = fault;
        lastError_ = std::move(error);
    }

    // Renames a damaged file out of the way under a name no earlier copy has, and removes its
    // journal; the new name, or nothing when there was no file or it could not be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);

private:
    sqlite3* db_ = nullptr;
    SqliteFault lastFault_ = SqliteFault::None;
    std::string lastError_;
};

// One prepared statement. A statement that failed to prepare reports failure from every call.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, std::string_view sql);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    bool Ok() const { return stmt_ != nullptr; }
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& BindNull(int index);
    // True while a row is there to read; false at the end or on failure (see Failed).
    bool Next();
    // Runs a statement without results to its end.
    bool Run();
    // True when the last Next or Run stopped on an error rather than at the end.
    bool Failed() const { return failed_; }
    // Makes the statement ready for new bindings.
    void Reset();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    SqliteDatabase& db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

// A transaction that rolls back unless Commit succeeded.
class SqliteTransaction {
public:
    // "BEGIN IMMEDIATE" takes the write lock at once, so a locked store fails here and not
    // half-way through the writes.
    explicit SqliteTransaction(SqliteDatabase& db);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    bool Began() const { return began_; }
    bool Commit();

private:
    SqliteDatabase& db_;
    bool began_ = false;
    bool done_ = false;
};
