/*
 * Runs SQL on one SQLite connection through handles that free themselves. A SqliteDb prepares
 * statements; each is bound, stepped, read by column while Step gives SQLITE_ROW, then Reset for
 * reuse. The connection is opened without SQLite's own mutex, so threads must not use it or its
 * statements at the same time.
 */
#include "SqliteDb.h"

namespace quorvel::server {

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so value need not outlive this call.
    sqlite3_bind_text(stmt_.get(), index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

int SqliteStatement::Step() { return sqlite3_step(stmt_.get()); }

void SqliteStatement::Reset() {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

std::int64_t SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

std::string SqliteStatement::ColumnText(int column) const {
    // The text is fetched before its size because the fetch may convert the value and change its
    // byte count. NULL becomes an empty string.
    const auto* text = sqlite3_column_text(stmt_.get(), column);
    const int size = sqlite3_column_bytes(stmt_.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::unique_ptr<SqliteDb> SqliteDb::Open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still yield a handle, which holds the message and must be closed after
        // it is read.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<SqliteDb>(new SqliteDb(db));
}

// With close_v2, statements that outlive this object keep the connection open until they are
// finalized.
SqliteDb::~SqliteDb() { sqlite3_close_v2(db_); }

SqliteStatement SqliteDb::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return SqliteStatement();
    }
    return SqliteStatement(stmt);
}

bool SqliteDb::Run(std::string_view sql) {
    SqliteStatement stmt = Prepare(sql);
    if (!stmt.Valid()) return false;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = stmt.Step();
    return rc == SQLITE_DONE;
}

std::string SqliteDb::LastError() const { return sqlite3_errmsg(db_); }

}  // namespace quorvel::server
