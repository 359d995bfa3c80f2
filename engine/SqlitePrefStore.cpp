// The desktop preference store: one SQLite file in WAL mode. Every set is one small
// transaction, so a crash leaves either the old or the new value, never a torn one.
#include <sqlite3.h>

#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace engine {
namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    bool ok() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SqlitePrefStore final : public PrefStore {
public:
    explicit SqlitePrefStore(sqlite3* db)
        : db_(db),
          get_(db, "SELECT ival, sval FROM prefs WHERE key = ?1"),
          setInt_(db, "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, NULL) "
                      "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL"),
          setStr_(db, "INSERT INTO prefs(key, ival, sval) VALUES(?1, NULL, ?2) "
                      "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval"),
          delete_(db, "DELETE FROM prefs WHERE key = ?1"),
          all_(db, "SELECT key, ival, sval FROM prefs ORDER BY key") {}

    ~SqlitePrefStore() override = default;

    bool ok() const { return get_.ok() && setInt_.ok() && setStr_.ok() && delete_.ok() && all_.ok(); }

    bool HasKey(const std::string& key) const override {
        return Lookup(key, [](sqlite3_stmt*) {});
    }

    int GetInt(const std::string& key, int fallback) const override {
        int out = fallback;
        Lookup(key, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) out = sqlite3_column_int(s, 0);
        });
        return out;
    }

    std::string GetString(const std::string& key, const std::string& fallback) const override {
        std::string out = fallback;
        Lookup(key, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 1) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                out.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
            }
        });
        return out;
    }

    void SetInt(const std::string& key, int value) override {
        sqlite3_stmt* s = setInt_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, value);
        Run(s, key);
    }

    void SetString(const std::string& key, const std::string& value) override {
        sqlite3_stmt* s = setStr_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        Run(s, key);
    }

    void DeleteKey(const std::string& key) override {
        sqlite3_stmt* s = delete_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Run(s, key);
    }

    std::map<std::string, PrefValue> All() const override {
        std::map<std::string, PrefValue> out;
        sqlite3_stmt* s = all_.get();
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
                out[key] = std::int64_t{sqlite3_column_int64(s, 1)};
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                out[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            }
        }
        if (rc != SQLITE_DONE) Log::Warn(std::string("preference listing failed: ") + sqlite3_errmsg(db_.get()));
        sqlite3_reset(s);
        return out;
    }

private:
    template <typename F>
    bool Lookup(const std::string& key, F&& read) const {
        sqlite3_stmt* s = get_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        const bool found = rc == SQLITE_ROW;
        if (found) read(s);
        // The caller reads its default either way; the log tells a failed read from a missing key.
        else if (rc != SQLITE_DONE)
            Log::Warn("preference read failed for key '" + key + "': " + sqlite3_errmsg(db_.get()));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return found;
    }

    void Run(sqlite3_stmt* s, const std::string& key) {
        // A single statement outside an explicit transaction is its own transaction.
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            Log::Warn("preference write failed for key '" + key + "': " + sqlite3_errmsg(db_.get()));
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE) NotifyPrefsCommitted();
    }

    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
    Statement get_, setInt_, setStr_, delete_, all_;
};

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Warn(std::string("preference store: ") + (err ? err : "unknown error"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::string& path) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Warn("cannot open preference store " + path + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
        sqlite3_close(raw);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 2000);
    // NORMAL in WAL mode survives a killed process; only a power cut can drop the last writes.
    if (!Exec(raw, "PRAGMA journal_mode=WAL;") || !Exec(raw, "PRAGMA synchronous=NORMAL;") ||
        !Exec(raw, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)")) {
        sqlite3_close(raw);
        return nullptr;
    }
    auto store = std::make_unique<SqlitePrefStore>(raw);
    if (!store->ok()) {
        Log::Warn("preference store " + path + " has an unexpected layout");
        return nullptr;
    }
    return store;
}

}  // namespace engine
