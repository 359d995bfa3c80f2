// The desktop preference store: one SQLite file in WAL mode. A batch is one transaction
// (nested batches are savepoints inside it), so a crash leaves the store as it was after
// the last whole batch, never a half-written one. What storage cannot take (a full disk,
// an I/O error) stays in memory, seen by reads, and goes into the next transaction that
// commits, so the file moves from one whole step to a later whole step.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    bool ok() const { return stmt_ != nullptr; }
    // Runs a statement that returns no rows; true when it completed.
    bool Run() const {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Whether a failed statement is the storage's doing (a full disk, an I/O error, a file
// made read-only or locked by another program) rather than the database refusing the
// write: only then can the same write succeed later.
bool StorageFault(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_CORRUPT: return true;
        default: return false;
    }
}

// What went wrong in the open transaction; the worse one stays.
enum class Fault {
    None,
    Unstored,  // storage could not take it: its writes are kept for the next transaction
    Refused,   // the database refused a write: the batch is dropped
};

class SqlitePrefStore final : public PrefStore {
public:
    explicit SqlitePrefStore(sqlite3* db)
        : db_(db),
          get_(db, "SELECT ival, sval FROM prefs WHERE key = ?1"),
          setInt_(db,
                  "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, NULL) "
                  "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = NULL"),
          setStr_(db,
                  "INSERT INTO prefs(key, ival, sval) VALUES(?1, NULL, ?2) "
                  "ON CONFLICT(key) DO UPDATE SET ival = NULL, sval = excluded.sval"),
          delete_(db, "DELETE FROM prefs WHERE key = ?1"),
          all_(db, "SELECT key, ival, sval FROM prefs ORDER BY key"),
          savepoint_(db, "SAVEPOINT batch"),
          release_(db, "RELEASE batch"),
          rollbackTo_(db, "ROLLBACK TO batch") {}

    ~SqlitePrefStore() override {
        // Closing with a batch open drops it, as a crash would.
        if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        // One last try for what storage could not take. Quietly: the process may be ending,
        // its log and hooks already gone.
        if (unstored_.empty() || !ok() || !savepoint_.Run()) return;
        bool stored = true;
        for (const auto& [key, value] : unstored_) stored = stored && Execute(key, value) == SQLITE_DONE;
        if (!stored || !release_.Run()) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool ok() const {
        return get_.ok() && setInt_.ok() && setStr_.ok() && delete_.ok() && all_.ok() && savepoint_.ok() &&
               release_.ok() && rollbackTo_.ok();
    }

    bool HasKey(const std::string& key) const override {
        if (const Kept* kept = FindKept(key)) return kept->has_value();
        return Lookup(key, [](sqlite3_stmt*) {});
    }

    int GetInt(const std::string& key, int fallback) const override {
        if (const Kept* kept = FindKept(key)) {
            const auto* i = *kept ? std::get_if<std::int64_t>(&**kept) : nullptr;
            return i ? static_cast<int>(*i) : fallback;
        }
        int out = fallback;
        Lookup(key, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) out = sqlite3_column_int(s, 0);
        });
        return out;
    }

    std::string GetString(const std::string& key, const std::string& fallback) const override {
        if (const Kept* kept = FindKept(key)) {
            const auto* text = *kept ? std::get_if<std::string>(&**kept) : nullptr;
            return text ? *text : fallback;
        }
        std::string out = fallback;
        Lookup(key, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 1) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                out.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
            }
        });
        return out;
    }

    void SetInt(const std::string& key, int value) override { Put(key, PrefValue{std::int64_t{value}}); }

    void SetString(const std::string& key, const std::string& value) override { Put(key, PrefValue{value}); }

    void DeleteKey(const std::string& key) override { Put(key, std::nullopt); }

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
        if (KeepsWrites()) {
            const auto apply = [&out](const std::string& key, const Kept& value) {
                if (value) out[key] = *value;
                else out.erase(key);
            };
            for (const auto& [key, value] : unstored_) apply(key, value);
            for (const Write& w : journal_) apply(w.key, w.value);
        }
        return out;
    }

    void BeginBatch() override {
        if (depth_ == 0) {
            fault_ = Fault::None;
            journal_.clear();
        }
        marks_.push_back(journal_.size());
        // A savepoint after SQLite dropped the transaction would begin one of its own, and
        // the inner batch would be stored without the rest.
        const bool gone = TransactionGone();
        ++depth_;
        if (gone || !savepoint_.Run()) Fail(Fault::Unstored, "cannot begin a batch");
    }

    bool CommitBatch() override {
        if (depth_ == 0) return false;
        if (TransactionGone()) Fail(Fault::Unstored, "its transaction was lost");
        --depth_;
        marks_.pop_back();
        if (depth_ > 0) {
            if (!TransactionGone() && !release_.Run()) Fail(Fault::Unstored, "cannot end an inner batch");
            return fault_ == Fault::None;
        }
        if (fault_ == Fault::None) StoreUnstored();
        if (fault_ == Fault::None) {
            if (release_.Run()) {
                if (!unstored_.empty())
                    Log::Write("preferences stored again, with " + std::to_string(unstored_.size()) +
                               " keys kept since storage failed");
                unstored_.clear();
                journal_.clear();
                NotifyPrefsWritten();
                NotifyPrefsCommitted();
                return true;
            }
            Fail(Fault::Unstored, "the commit failed");
        }
        EndOutermost();
        return false;
    }

    void RollbackBatch() override {
        if (depth_ == 0) return;
        --depth_;
        journal_.resize(marks_.back());
        marks_.pop_back();
        if (depth_ == 0) {
            fault_ = Fault::None;  // undone on purpose: nothing is kept
            EndOutermost();
        } else if (!TransactionGone()) {
            rollbackTo_.Run();
            release_.Run();
        }
    }

    int BatchDepth() const override { return depth_; }

    std::size_t UnstoredKeys() const override { return unstored_.size(); }

private:
    using Kept = std::optional<PrefValue>;  // none: the key was deleted
    struct Write {
        std::string key;
        Kept value;
    };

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

    // The file lacks writes the game made: the open transaction's, once it cannot be
    // stored, and those of earlier transactions storage could not take.
    bool KeepsWrites() const { return !unstored_.empty() || fault_ == Fault::Unstored || TransactionGone(); }

    // The value a read must see instead of the file's, if the file lacks it.
    const Kept* FindKept(const std::string& key) const {
        if (!KeepsWrites()) return nullptr;
        for (auto w = journal_.rbegin(); w != journal_.rend(); ++w)
            if (w->key == key) return &w->value;
        const auto it = unstored_.find(key);
        return it == unstored_.end() ? nullptr : &it->second;
    }

    // Inside a batch whose transaction SQLite has already rolled back (a full disk, an
    // I/O error), a write would commit on its own: it is kept with the batch instead.
    bool TransactionGone() const { return depth_ > 0 && sqlite3_get_autocommit(db_.get()); }

    // Runs the statement that stores `value` under `key` (none deletes it); SQLite's result.
    int Execute(const std::string& key, const Kept& value) noexcept {
        const auto* number = value ? std::get_if<std::int64_t>(&*value) : nullptr;
        const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
        sqlite3_stmt* s = number ? setInt_.get() : text ? setStr_.get() : delete_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (number) sqlite3_bind_int64(s, 2, *number);
        if (text) sqlite3_bind_text(s, 2, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);  // keeps the error for sqlite3_errmsg
        sqlite3_clear_bindings(s);
        return rc;
    }

    // Execute, and the log says what failed.
    int Store(const std::string& key, const Kept& value) {
        const int rc = Execute(key, value);
        if (rc != SQLITE_DONE) Log::Warn("preference write failed for key '" + key + "': " + sqlite3_errmsg(db_.get()));
        return rc;
    }

    void Put(const std::string& key, Kept value) {
        if (depth_ == 0 && !unstored_.empty()) {
            // The first write since storage failed takes along what it could not store.
            BeginBatch();
            Put(key, std::move(value));
            CommitBatch();
            return;
        }
        if (depth_ == 0) {  // a single statement is its own transaction
            const int rc = Store(key, value);
            if (rc == SQLITE_DONE) {
                NotifyPrefsWritten();
                NotifyPrefsCommitted();
            } else if (StorageFault(rc)) {
                unstored_[key] = std::move(value);
                TellKept();
            }
            return;
        }
        journal_.push_back({key, std::move(value)});
        if (TransactionGone()) {
            Fail(Fault::Unstored, "write to '" + key + "' after the batch's transaction was lost");
        } else if (const int rc = Store(key, journal_.back().value); rc != SQLITE_DONE) {
            fault_ = std::max(fault_, StorageFault(rc) ? Fault::Unstored : Fault::Refused);
        } else {
            NotifyPrefsWritten();
        }
    }

    // Writes what earlier transactions could not store, inside the open one, where the
    // open one did not write the same key since. A write the database refuses is dropped.
    void StoreUnstored() {
        for (auto it = unstored_.begin(); it != unstored_.end();) {
            const auto newer =
                std::find_if(journal_.begin(), journal_.end(), [&](const Write& w) { return w.key == it->first; });
            if (newer != journal_.end()) {
                ++it;
                continue;
            }
            const int rc = Store(it->first, it->second);
            if (rc == SQLITE_DONE) {
                NotifyPrefsWritten();
                ++it;
            } else if (StorageFault(rc)) {
                fault_ = Fault::Unstored;
                return;
            } else {
                it = unstored_.erase(it);
            }
        }
    }

    void Fail(Fault fault, const std::string& what) {
        if (fault_ == Fault::None) Log::Warn("preference batch not stored: " + what + ": " + sqlite3_errmsg(db_.get()));
        fault_ = std::max(fault_, fault);
    }

    // Ends the outermost transaction without keeping it in the file. The writes of a
    // transaction storage could not take stay for the next one; a refused one is dropped.
    void EndOutermost() {
        if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        const bool keep = fault_ == Fault::Unstored;
        if (keep)
            for (Write& w : journal_) unstored_[w.key] = std::move(w.value);
        journal_.clear();
        fault_ = Fault::None;
        if (keep) TellKept();
    }

    // Runs once the store is consistent again: the failure hook may read it.
    void TellKept() {
        Log::Warn("preferences kept in memory until storage takes them: " + std::to_string(unstored_.size()) + " keys");
        NotifyPrefsFailed();
    }

    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
    Statement get_, setInt_, setStr_, delete_, all_, savepoint_, release_, rollbackTo_;
    int depth_ = 0;
    Fault fault_ = Fault::None;
    std::vector<Write> journal_;            // the open transaction's writes, in order
    std::vector<std::size_t> marks_;        // the journal's length at each open batch
    std::map<std::string, Kept> unstored_;  // written by the game, not yet in the file
};

bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string text = err ? err : sqlite3_errmsg(db);
        if (error) *error = text;
        sqlite3_free(err);
        return false;
    }
    return true;
}

// What a check of the file found.
enum class Problem { None, CannotOpen, ReadOnly, NotAStore, Damaged, OtherLayout };

struct Checked {
    std::unique_ptr<SqlitePrefStore> store;  // set when Problem::None
    Problem problem = Problem::None;
    std::string reason;
};

// The first row of a one-column pragma, or the error.
bool PragmaText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out = text ? text : "";
        ok = true;
    } else {
        out = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return ok;
}

Checked Check(const std::string& path) {
    Checked c;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        c.problem = Problem::CannotOpen;
        c.reason = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        return c;
    }
    sqlite3_busy_timeout(raw, 2000);
    std::string text;
    if (!PragmaText(raw, "PRAGMA quick_check", text)) {
        const int code = sqlite3_extended_errcode(raw) & 0xff;
        // Only a file SQLite knows to be foreign or damaged is rebuilt; any other failure
        // (I/O, permissions) leaves the file alone.
        c.problem = code == SQLITE_NOTADB    ? Problem::NotAStore
                    : code == SQLITE_CORRUPT ? Problem::Damaged
                                             : Problem::ReadOnly;
        c.reason = text;
    } else if (text != "ok") {
        c.problem = Problem::Damaged;
        // Its first finding is enough for the log; the whole list can run to pages.
        c.reason = "quick_check: " + text.substr(0, std::min(text.find('\n', text.find('\n') + 1), std::size_t{200}));
        std::replace(c.reason.begin(), c.reason.end(), '\n', ' ');
    } else if (sqlite3_db_readonly(raw, "main") == 1) {
        c.problem = Problem::ReadOnly;
        c.reason = "the file is read-only";
    } else {
        // NORMAL in WAL mode survives a killed process; only a power cut can drop the last batches.
        std::string err;
        if (!Exec(raw, "PRAGMA journal_mode=WAL;", &err) || !Exec(raw, "PRAGMA synchronous=NORMAL;", &err) ||
            !Exec(raw, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)",
                  &err)) {
            const int code = sqlite3_extended_errcode(raw) & 0xff;
            c.problem = code == SQLITE_CORRUPT  ? Problem::Damaged
                        : code == SQLITE_NOTADB ? Problem::NotAStore
                                                : Problem::ReadOnly;
            c.reason = err;
        } else {
            auto store = std::make_unique<SqlitePrefStore>(raw);
            raw = nullptr;  // the store owns it now
            if (store->ok()) {
                c.store = std::move(store);
                return c;
            }
            c.problem = Problem::OtherLayout;
            c.reason = "the prefs table has another layout";
        }
    }
    sqlite3_close(raw);
    return c;
}

// Every row of the prefs table that can be read, in whatever shape it is stored. A scan
// stops at a damaged page; the one from the other end gets the rows behind it.
std::map<std::string, PrefValue> ReadRows(const std::string& path, bool& complete) {
    std::map<std::string, PrefValue> rows;
    complete = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
    }
    for (const char* sql : {"SELECT key, ival, sval FROM prefs ORDER BY rowid",
                            "SELECT key, ival, sval FROM prefs ORDER BY rowid DESC"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) break;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            if (rows.count(key)) continue;
            if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
                rows[key] = std::int64_t{sqlite3_column_int64(st, 1)};
            } else if (sqlite3_column_type(st, 2) == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                rows[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, 2)));
            }
        }
        sqlite3_finalize(st);
        if (rc == SQLITE_DONE) {
            complete = true;
            break;  // the whole table read in one pass
        }
    }
    sqlite3_close(db);
    return rows;
}

// A copy of a store file whose header claims no more pages than the file has: SQLite
// refuses to read anything of a file cut short (a full disk, a copy broken off) while the
// header counts the lost pages. Empty when the file has no SQLite header.
std::string CopyWithPageCountOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100 || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return {};
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    std::uint32_t pageSize = byteAt(16) << 8 | byteAt(17);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512) return {};
    const auto pages = static_cast<std::uint32_t>(bytes.size() / pageSize);
    for (int k = 0; k < 4; ++k) bytes[28 + static_cast<std::size_t>(k)] = static_cast<char>(pages >> (24 - 8 * k));
    const std::string copy = path + ".salvage";
    std::ofstream(copy, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return copy;
}

void RemoveStoreFiles(const std::string& path);

std::map<std::string, PrefValue> Salvage(const std::string& path, bool& complete) {
    std::map<std::string, PrefValue> rows = ReadRows(path, complete);
    if (!rows.empty() || complete) return rows;
    const std::string copy = CopyWithPageCountOfFile(path);
    if (copy.empty()) return rows;
    rows = ReadRows(copy, complete);
    RemoveStoreFiles(copy);
    return rows;
}

// Writes `rows` into a new store at `path` in one transaction; true when it is on disk.
bool WriteNewStore(const std::string& path, const std::map<std::string, PrefValue>& rows) {
    Checked fresh = Check(path);
    if (!fresh.store) return false;
    PrefStore& s = *fresh.store;
    s.BeginBatch();
    for (const auto& [key, value] : rows) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) s.SetInt(key, static_cast<int>(*i));
        else s.SetString(key, std::get<std::string>(value));
    }
    if (!s.CommitBatch()) return false;
    fresh.store.reset();
    // Closing checkpoints the rows into the main file, which alone is moved into place: a
    // WAL left beside it would hold rows the move leaves behind.
    std::error_code ec;
    return !fs::exists(path + "-wal", ec) || fs::file_size(path + "-wal", ec) == 0;
}

std::string Stamp() {
    const std::tm t = WallClock::Local(std::chrono::system_clock::now());
    char buf[32];
    // NOLINTNEXTLINE(cert-err33-c): a cut stamp still names the file apart
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return buf;
}

// Moves the store file and its WAL and shared-memory files to a free dated name; the
// new name, or empty when the move failed. A WAL left behind would be replayed into the
// new store, so it goes too.
std::string MoveAside(const std::string& path) {
    std::string aside = path + ".damaged-" + Stamp();
    for (int n = 1; fs::exists(aside); ++n) aside = path + ".damaged-" + Stamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code sub;
        if (fs::exists(path + suffix, sub)) fs::rename(path + suffix, aside + suffix, sub);
        if (sub) fs::remove(path + suffix, sub);
    }
    return aside;
}

void RemoveStoreFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

const char* Describe(Problem p) {
    switch (p) {
        case Problem::CannotOpen: return "cannot be opened";
        case Problem::ReadOnly: return "cannot be written";
        case Problem::NotAStore: return "is not a store";
        case Problem::Damaged: return "is damaged";
        case Problem::OtherLayout: return "has another layout";
        case Problem::None: break;
    }
    return "is sound";
}

}  // namespace

std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::string& path) {
    Checked c = Check(path);
    if (!c.store) {
        Log::Warn("preference store " + path + " " + Describe(c.problem) + ": " + c.reason);
        return nullptr;
    }
    return std::move(c.store);
}

PrefStoreOpening OpenSqlitePrefStoreHealing(const std::string& path) {
    PrefStoreOpening out;
    out.path = path;
    const std::string rebuilt = path + ".heal";
    std::error_code ec;
    // A rebuild cut short between moving the damaged file aside and putting the new one
    // in its place: the new one is whole (it was written before the move).
    if (!fs::exists(path, ec) && fs::exists(rebuilt, ec)) fs::rename(rebuilt, path, ec);
    RemoveStoreFiles(rebuilt);

    Checked c = Check(path);
    if (c.store) {
        out.store = std::move(c.store);
        return out;
    }
    out.reason = std::string(Describe(c.problem)) + ": " + c.reason;
    bool complete = false;
    std::map<std::string, PrefValue> rows =
        c.problem == Problem::CannotOpen ? std::map<std::string, PrefValue>{} : Salvage(path, complete);
    out.rowsRecovered = static_cast<int>(rows.size());

    const bool rebuild =
        c.problem == Problem::Damaged || c.problem == Problem::NotAStore || c.problem == Problem::OtherLayout;
    if (rebuild && WriteNewStore(rebuilt, rows)) {
        out.keptAside = MoveAside(path);
        if (!out.keptAside.empty()) {
            fs::rename(rebuilt, path, ec);
            Checked healed = ec ? Checked{} : Check(path);
            if (healed.store) {
                out.store = std::move(healed.store);
                out.outcome = c.problem == Problem::Damaged ? PrefStoreOpening::Outcome::Healed
                                                            : PrefStoreOpening::Outcome::MovedAside;
                Log::Warn("preference store " + path + " " + out.reason + "; rebuilt with " +
                          std::to_string(out.rowsRecovered) + " rows, the old file kept as " + out.keptAside);
                return out;
            }
        }
    }
    RemoveStoreFiles(rebuilt);
    out.store = std::make_unique<MemoryPrefStore>(std::move(rows));
    out.outcome = PrefStoreOpening::Outcome::MemoryOnly;
    Log::Warn("preferences kept in memory only (" + std::to_string(out.rowsRecovered) + " rows read): " + path + " " +
              out.reason);
    return out;
}

}  // namespace engine
