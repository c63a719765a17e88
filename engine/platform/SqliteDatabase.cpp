/*
 * Runs SQL over one SQLite connection and keeps the latest recorded outcome as a fault class and a
 * message. Statements and transactions hold a reference to their SqliteDatabase and report through
 * it, so it must outlive them. A later success clears an earlier fault, so read LastFault before
 * running anything else. A statement is prepared, bound, stepped with Next or Run and then read by
 * column; Reset readies it for another round.
 */
#include "engine/platform/SqliteDatabase.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

SqliteFault ClassifySqliteResult(int rc) {
    // An extended code carries its primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, masks
    // to 5, which is SQLITE_BUSY.
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return SqliteFault::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return SqliteFault::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return SqliteFault::Damaged;
        default:
            return SqliteFault::Other;
    }
}

bool SqliteDatabase::Open(const fs::path& file, std::chrono::milliseconds busyWait) {
    Close();
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open usually still yields a handle, so its message is read before Close releases
    // it.
    Note(rc);
    if (rc != SQLITE_OK) {
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busyWait.count()));
    return true;
}

void SqliteDatabase::SetBusyWait(std::chrono::milliseconds wait) {
    if (db_) sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

void SqliteDatabase::Close() {
    // Statements must be finalised by now: sqlite3_close refuses a connection that still has some.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteDatabase::Note(int rc) {
    lastFault_ = ClassifySqliteResult(rc);
    if (lastFault_ == SqliteFault::None) {
        lastError_.clear();
    } else {
        // The handle's message says more than the code ("database is locked", "disk I/O error").
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
}

bool SqliteDatabase::Exec(std::string_view sql) {
    if (!db_) {
        lastFault_ = SqliteFault::Other;
        lastError_ = "the store is not open";
        return false;
    }
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    Note(rc);
    return rc == SQLITE_OK;
}

bool SqliteDatabase::QuickCheck() {
    SqliteStatement check(*this, "PRAGMA quick_check");
    if (!check.Next()) return false;
    if (check.Text(0) == "ok") return true;
    // A check that finds damage still steps successfully, so Next has just recorded no fault; it
    // is set here by hand, with the first problem reported as the message.
    lastFault_ = SqliteFault::Damaged;
    lastError_ = check.Text(0);
    return false;
}

std::optional<int64_t> SqliteDatabase::UserVersion() {
    SqliteStatement version(*this, "PRAGMA user_version");
    if (!version.Next()) return std::nullopt;
    return version.Int(0);
}

bool SqliteDatabase::SetUserVersion(int64_t version) {
    // A pragma takes no bound values; the number is ours, not outside text.
    return Exec("PRAGMA user_version = " + std::to_string(version));
}

bool SqliteDatabase::CopyFrom(SqliteDatabase& source) {
    if (!db_ || !source.db_) {
        SetFault(SqliteFault::Other, "the store is not open");
        return false;
    }
    sqlite3_backup* copy = sqlite3_backup_init(db_, "main", source.db_, "main");
    if (!copy) {
        // A failed init leaves its error on the destination handle.
        Note(sqlite3_errcode(db_));
        return false;
    }
    // -1 copies all remaining pages in one step. The step's result is kept apart because finish,
    // needed in either case to release the copy, returns SQLITE_OK after a step that was merely
    // busy.
    const int stepped = sqlite3_backup_step(copy, -1);
    const int rc = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE) {
        // The source's fault (busy, damaged) says more than the copy's own.
        lastFault_ = ClassifySqliteResult(stepped);
        lastError_ = sqlite3_errstr(stepped);
        return false;
    }
    Note(rc);
    return rc == SQLITE_OK;
}

// Other statements leave SQLite's count as it was, so read it straight after the insert, update or
// delete.
int64_t SqliteDatabase::Changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

// For save.db at second 1700000000 the names tried are save.db.damaged-1700000000, then the same
// with -2, up to -999; after that it gives up.
std::optional<fs::path> SqliteDatabase::MoveAside(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string base = file.filename().string() + ".damaged-" + std::to_string(stamp);
    // A hard link never replaces an existing file, so an earlier copy cannot be overwritten even
    // by a second game starting at the same second.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (fs::exists(aside, ec)) continue;
        fs::create_hard_link(file, aside, ec);
        // Another process took the name after the check above, so the next number is tried.
        if (ec == std::errc::file_exists) continue;
        if (ec) {
            // File systems without hard links: a checked rename is the next best thing.
            ec.clear();
            if (fs::exists(aside, ec)) continue;
            fs::rename(file, aside, ec);
            if (ec) return std::nullopt;
        } else {
            fs::remove(file, ec);
        }
        // SQLite finds these files by name, so one left behind could be taken for part of the next
        // database created at this path.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            fs::path extra = file;
            extra += suffix;
            fs::remove(extra, ec);
        }
        return aside;
    }
    return std::nullopt;
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : db_(db) {
    if (!db.Handle()) {
        failed_ = true;
        return;
    }
    const int rc =
        sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    db_.Note(rc);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        failed_ = true;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

// Parameter indexes start at 1, while column indexes start at 0. SQLITE_TRANSIENT makes SQLite
// copy the text, so the view need not outlive the call.
SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    if (stmt_) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
}

// With two result rows this returns true, true, false, and Failed stays false; an error also
// returns false but sets Failed.
bool SqliteStatement::Next() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    db_.Note(rc);
    failed_ = rc != SQLITE_ROW && rc != SQLITE_DONE;
    return rc == SQLITE_ROW;
}

bool SqliteStatement::Run() {
    // Rows are stepped over unread. An unprepared statement skips the loop, and failed_ from the
    // constructor makes the result false.
    while (Next()) {
    }
    return !failed_;
}

void SqliteStatement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset keeps bound values; clearing them makes a parameter not bound again NULL
    // instead of last round's value.
    sqlite3_clear_bindings(stmt_);
    failed_ = false;
}

int64_t SqliteStatement::Int(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double SqliteStatement::Real(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0;
}

// NULL and empty text both come back empty; IsNull tells them apart.
std::string SqliteStatement::Text(int column) const {
    if (!stmt_) return {};
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    if (!text) return {};
    // The length is asked for after sqlite3_column_text, which may convert the value, and it keeps
    // any zero bytes inside the text.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

// Ask before reading the column by another type, since SQLite leaves the type undefined after a
// conversion.
bool SqliteStatement::IsNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    began_ = db.Exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (began_ && !done_) {
        // Keep the fault that made the caller give up, not the rollback's.
        const SqliteFault fault = db_.LastFault();
        // Copied, since LastError returns a reference to the string that Exec overwrites.
        const std::string error = db_.LastError();
        db_.Exec("ROLLBACK");
        db_.SetFault(fault, error);
    }
}

// A failed COMMIT leaves done_ false, so the caller may try again, or the destructor rolls back.
bool SqliteTransaction::Commit() {
    if (!began_ || done_) return false;
    done_ = db_.Exec("COMMIT");
    return done_;
}
