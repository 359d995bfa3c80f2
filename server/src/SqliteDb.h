#pragma once
// Thin RAII wrappers over SQLite: one connection, prepared statements with bound
// parameters only.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::server {

class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;

    bool Valid() const { return stmt_ != nullptr; }
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Resets for the next use and clears the bindings.
    void Reset();
    std::int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class SqliteDb {
public:
    // Opens (creating when missing) the file; nullptr and a message on failure.
    static std::unique_ptr<SqliteDb> Open(const std::string& path, std::string& error);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Prepares fixed SQL text; an invalid statement means a programming error and
    // is reported through LastError().
    SqliteStatement Prepare(std::string_view sql);
    // Prepares, runs to completion and finalizes a fixed statement.
    bool Run(std::string_view sql);
    std::string LastError() const;
    sqlite3* Handle() const { return db_; }

private:
    explicit SqliteDb(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace quorvel::server
