// The desktop preference store: one SQLite file in WAL mode. A batch is one transaction
// (nested batches are savepoints inside it), so a crash leaves the store as it was after
// the last whole batch, never a half-written one. What storage cannot take (a full disk,
// an I/O error) stays in memory, seen by reads, and goes into the next transaction that
// commits, so the file moves from one whole step to a later whole step.
#include <sqlite3.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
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

// A file locked by another program for a while: its writes are kept and tried again like
// those of a full disk, but storage is not failing, so the player is not told it is.
bool Contention(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// An advisory lock on a file of its own, held while the object lives; the system drops it
// when the process dies.
class LockFile {
public:
    LockFile() = default;
    explicit LockFile(int fd) : fd_(fd) {}
    LockFile(LockFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    LockFile& operator=(LockFile&& other) noexcept {
        if (this != &other) {
            Release();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile() { Release(); }

private:
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

enum class Lock { Held, HeldByOther, Unavailable };

// Takes the exclusive lock on `path` (created if need be), trying for up to `wait`.
// Unavailable: the lock file cannot be made (an unwritable folder); nothing can be
// written there anyway.
Lock TakeLock(const std::string& path, std::chrono::milliseconds wait, LockFile& out) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Lock::Unavailable;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            out = LockFile(fd);
            return Lock::Held;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return Lock::Unavailable;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return Lock::HeldByOther;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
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

    // Keeps `lock` for as long as the store is open.
    void Hold(LockFile lock) { lock_ = std::move(lock); }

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
                NotifyWritten();
                NotifyCommitted();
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
                NotifyWritten();
                NotifyCommitted();
            } else if (StorageFault(rc)) {
                unstored_[key] = std::move(value);
                NoteFault(rc);
                TellKept();
            }
            return;
        }
        journal_.push_back({key, std::move(value)});
        if (TransactionGone()) {
            Fail(Fault::Unstored, "write to '" + key + "' after the batch's transaction was lost");
        } else if (const int rc = Store(key, journal_.back().value); rc != SQLITE_DONE) {
            fault_ = std::max(fault_, StorageFault(rc) ? Fault::Unstored : Fault::Refused);
            if (StorageFault(rc)) NoteFault(rc);
        } else {
            NotifyWritten();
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
                NotifyWritten();
                ++it;
            } else if (StorageFault(rc)) {
                fault_ = Fault::Unstored;
                NoteFault(rc);
                return;
            } else {
                it = unstored_.erase(it);
            }
        }
    }

    void Fail(Fault fault, const std::string& what) {
        if (fault_ == Fault::None) Log::Warn("preference batch not stored: " + what + ": " + sqlite3_errmsg(db_.get()));
        fault_ = std::max(fault_, fault);
        if (fault == Fault::Unstored) NoteFault(sqlite3_extended_errcode(db_.get()));
    }

    // A transaction storage could not take is reported unless only locks stood in its way.
    void NoteFault(int code) {
        if (!Contention(code)) storageFailed_ = true;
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

    // Runs once the store is consistent again: the failure hook may read it. A file
    // another program keeps locked is not storage failing: it is logged, not reported.
    void TellKept() {
        Log::Warn("preferences kept in memory until storage takes them: " + std::to_string(unstored_.size()) + " keys");
        if (std::exchange(storageFailed_, false)) NotifyFailed();
    }

    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    LockFile lock_;  // released after the connection closes (declared before it)
    std::unique_ptr<sqlite3, Closer> db_;
    Statement get_, setInt_, setStr_, delete_, all_, savepoint_, release_, rollbackTo_;
    int depth_ = 0;
    Fault fault_ = Fault::None;
    bool storageFailed_ = false;            // since the last report: storage failed, not just a lock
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
enum class Problem { None, CannotOpen, ReadOnly, NotAStore, Damaged, OtherLayout, ForeignLog, Busy };

struct Checked {
    std::unique_ptr<SqlitePrefStore> store;  // set when Problem::None
    Problem problem = Problem::None;
    std::string reason;
    // With a store: it was read, but a write failed (a full disk); its writes are kept.
    bool unwritable = false;
    // With a store: the shared-memory file of its log could not be made (a full disk), so
    // the connection keeps the log's index in its own memory and holds the file alone.
    bool exclusive = false;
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

// A write-ahead log with frames in it lies beside the file; SQLite would replay it.
bool LogBeside(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path + "-wal", ec);
    return !ec && size > 0;
}

// The application id and page count the file's own header holds (a log beside it not
// applied), or none for a file without an SQLite header.
struct Header {
    std::uint32_t applicationId = 0;
    std::uint32_t pages = 0;
};
std::optional<Header> ReadHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char bytes[100] = {};
    if (!in.read(bytes, sizeof bytes) || std::string(bytes, 16) != std::string("SQLite format 3\0", 16))
        return std::nullopt;
    const auto word = [&](int at) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
        return v;
    };
    return Header{word(68), word(28)};
}

// Whether the database as SQLite now sees it (its log applied) is a store of ours, or an
// empty file that is about to become one: our application id (or none, in a store made
// before the id was written), and nothing but the prefs table of our layout. Nothing in a
// log names its database, so this is how a log of another database is told apart.
bool IsOurs(sqlite3* db, const std::string& path, bool logBeside, std::string& why) {
    std::string text;
    if (!PragmaText(db, "PRAGMA application_id", text)) {
        why = text;
        return false;
    }
    const auto id = static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
    const std::optional<Header> own = ReadHeader(path);
    const bool fileIsOurs = own && own->applicationId == static_cast<std::uint32_t>(kPrefStoreApplicationId);
    if (id != static_cast<std::uint32_t>(kPrefStoreApplicationId) && (id != 0 || fileIsOurs)) {
        why = "application_id " + std::to_string(id) + " is not the store's";
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &st, nullptr) == SQLITE_OK;
    int entries = 0;
    bool hasTable = false;
    while (ok && sqlite3_step(st) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string entry = std::string(type ? type : "") + " " + (name ? name : "");
        ++entries;
        if (entry == "table prefs") hasTable = true;
        else if (entry != "index sqlite_autoindex_prefs_1") {
            why = "holds " + entry;
            ok = false;
        }
    }
    sqlite3_finalize(st);
    if (!ok) {
        if (why.empty()) why = sqlite3_errmsg(db);
        return false;
    }
    if (entries == 0) {
        // An empty database over a store file with pages of its own is a log's doing.
        if (logBeside && own && own->pages > 1) {
            why = "the log empties a store of " + std::to_string(own->pages) + " pages";
            return false;
        }
        return true;
    }
    if (!hasTable) {
        why = "no prefs table";
        return false;
    }
    // Columns: name, declared type, NOT NULL, primary key.
    const std::vector<std::string> expected = {"key TEXT 1 1", "ival INTEGER 0 0", "sval TEXT 0 0"};
    std::vector<std::string> columns;
    if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')", -1, &st,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string column;
            for (int i = 0; i < 4; ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                column += (i ? " " : "") + std::string(t ? t : "");
            }
            columns.push_back(column);
        }
    }
    sqlite3_finalize(st);
    if (columns != expected) {
        why = "the prefs table has another layout";
        return false;
    }
    return true;
}

// Whether an error code is the storage's (an I/O error, a full disk, a shared-memory file
// that cannot be made) rather than the content's.
bool StorageError(int code) {
    code &= 0xff;
    return code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN || code == SQLITE_NOMEM;
}

Checked Check(const std::string& path, bool exclusive = false) {
    Checked c;
    c.exclusive = exclusive;
    const bool logBeside = LogBeside(path);
    std::error_code ec;
    if (logBeside && (!fs::exists(path, ec) || fs::file_size(path, ec) == 0)) {
        // No store has this log: SQLite would delete it at the first read of an empty file.
        c.problem = Problem::ForeignLog;
        c.reason = "a write-ahead log without its database";
        return c;
    }
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        c.problem = Problem::CannotOpen;
        c.reason = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        return c;
    }
    sqlite3_busy_timeout(raw, 2000);
    // Nothing of a log may reach the file before the log is known to be the store's own:
    // closing would checkpoint it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Set before the first read, this keeps the log's index in the connection's memory
    // instead of a shared-memory file beside the store.
    if (exclusive) Exec(raw, "PRAGMA locking_mode=EXCLUSIVE");
    std::string text;
    // A log beside the file gets the whole check: a foreign page in a table shows there.
    if (!PragmaText(raw, logBeside ? "PRAGMA integrity_check" : "PRAGMA quick_check", text)) {
        const int code = sqlite3_extended_errcode(raw) & 0xff;
        if (!exclusive && StorageError(code)) {
            // Most often the log's shared-memory file cannot be made (a full disk): read
            // without it.
            sqlite3_close(raw);
            Checked alone = Check(path, true);
            if (alone.store || alone.problem != Problem::ReadOnly) return alone;
            alone.reason = text + "; " + alone.reason;
            return alone;
        }
        // Only a file SQLite knows to be foreign or damaged is rebuilt; any other failure
        // (I/O, permissions) leaves the file alone.
        c.problem = code == SQLITE_NOTADB    ? (logBeside ? Problem::ForeignLog : Problem::NotAStore)
                    : code == SQLITE_CORRUPT ? (logBeside ? Problem::ForeignLog : Problem::Damaged)
                    : code == SQLITE_BUSY || code == SQLITE_LOCKED ? Problem::Busy
                                                                   : Problem::ReadOnly;
        c.reason = text;
    } else if (text != "ok") {
        c.problem = logBeside ? Problem::ForeignLog : Problem::Damaged;
        // Its first finding is enough for the log; the whole list can run to pages.
        c.reason = "quick_check: " + text.substr(0, std::min(text.find('\n', text.find('\n') + 1), std::size_t{200}));
        std::replace(c.reason.begin(), c.reason.end(), '\n', ' ');
    } else if (std::string why; !IsOurs(raw, path, logBeside, why)) {
        c.problem = logBeside ? Problem::ForeignLog : Problem::OtherLayout;
        c.reason = why;
    } else if (sqlite3_db_readonly(raw, "main") == 1) {
        c.problem = Problem::ReadOnly;
        c.reason = "the file is read-only";
    } else {
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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
            // Marks the file as ours; on a full disk this is the write that fails, and the
            // store opens all the same, keeping its writes until there is room.
            const std::string mark = "PRAGMA application_id=" + std::to_string(kPrefStoreApplicationId);
            if (!Exec(raw, mark.c_str(), &err)) {
                c.unwritable = true;
                c.reason = err;
            }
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
// `fileAlone` reads the file as it is, without its log and without locking (for a file
// another program holds, or one whose log was found foreign).
std::map<std::string, PrefValue> ReadRows(const std::string& path, bool& complete, bool fileAlone = false) {
    std::map<std::string, PrefValue> rows;
    complete = false;
    sqlite3* db = nullptr;
    if (fileAlone) {
        const std::string uri = "file:" + path + "?immutable=1";
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
    } else if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return rows;
        }
    }
    // Reading never checkpoints a log into the file: it may not be the store's own.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, 2000);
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
    // The file without its log: what a full disk or a foreign log leaves readable.
    rows = ReadRows(path, complete, true);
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

// Moves a foreign log to a free dated name beside the store ("<path>-wal.damaged-..."),
// which SQLite never takes for anyone's log, and drops its shared-memory index (made from
// the log alone). The new name, or empty when the move failed.
std::string SetLogAside(const std::string& path) {
    const std::string log = path + "-wal";
    std::string aside = log + ".damaged-" + Stamp();
    for (int n = 1; fs::exists(aside); ++n) aside = log + ".damaged-" + Stamp() + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(log, aside, ec);
    if (ec) return {};
    fs::remove(path + "-shm", ec);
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
        case Problem::OtherLayout: return "has another layout or belongs to another program";
        case Problem::ForeignLog: return "has a write-ahead log of another database beside it";
        case Problem::Busy: return "is locked by another program";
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

namespace {

// The rows of a store another game (or program) holds, for a copy in memory: read through
// SQLite, which sees what the other one has committed, else from the file alone.
std::map<std::string, PrefValue> ReadHeldStore(const std::string& path) {
    bool complete = false;
    std::map<std::string, PrefValue> rows = ReadRows(path, complete);
    if (!complete) rows = ReadRows(path, complete, true);
    return rows;
}

// The opening of a file that Check found sound, with the lock handed to the store.
void Opened(PrefStoreOpening& out, Checked& c, LockFile& lock) {
    c.store->Hold(std::move(lock));
    out.store = std::move(c.store);
    if (c.unwritable) {
        out.outcome = PrefStoreOpening::Outcome::Unwritable;
        out.reason = "cannot be written now: " + c.reason;
        Log::Warn("preference store " + out.path + " opened" +
                  (c.exclusive ? " without shared memory" : std::string()) + " but " + out.reason +
                  "; steps are kept until it can");
    } else if (c.exclusive) {
        Log::Warn("preference store " + out.path + " opened without shared memory (its -shm cannot be made)");
    }
}

}  // namespace

PrefStoreOpening OpenSqlitePrefStoreHealing(const std::string& path, std::chrono::milliseconds waitForOther) {
    PrefStoreOpening out;
    out.path = path;
    std::error_code ec;

    // One game at a time writes the store. Two writing it would each overwrite the other's
    // saved board, and the one closed last would win; so a second game waits a moment (the
    // first may be closing) and then plays on a copy, saying so.
    LockFile lock;
    if (TakeLock(path + ".lock", waitForOther, lock) == Lock::HeldByOther) {
        std::map<std::string, PrefValue> rows = ReadHeldStore(path);
        out.rowsRecovered = static_cast<int>(rows.size());
        out.store = std::make_unique<MemoryPrefStore>(std::move(rows));
        out.outcome = PrefStoreOpening::Outcome::InUse;
        out.reason = "another game holds " + path + ".lock";
        Log::Warn("preference store " + path + " is open in another game: playing on a copy of its " +
                  std::to_string(out.rowsRecovered) + " rows, nothing is written");
        return out;
    }

    const std::string rebuilt = path + ".heal";
    // A rebuild cut short between moving the damaged file aside and putting the new one
    // in its place: the new one is whole (it was written before the move).
    if (!fs::exists(path, ec) && fs::exists(rebuilt, ec)) fs::rename(rebuilt, path, ec);
    RemoveStoreFiles(rebuilt);

    Checked c = Check(path);
    std::string logAside;
    if (c.problem == Problem::ForeignLog) {
        // The store's own file is the player's: the log goes, the file stays.
        logAside = SetLogAside(path);
        Log::Warn("preference store " + path + " " + Describe(c.problem) + " (" + c.reason + "); " +
                  (logAside.empty() ? std::string("it cannot be moved") : "it is kept as " + logAside));
        if (!logAside.empty()) c = Check(path);
    }
    if (c.store) {
        Opened(out, c, lock);
        if (!logAside.empty()) {
            out.keptAside = logAside;
            if (out.outcome == PrefStoreOpening::Outcome::Opened) {
                out.outcome = PrefStoreOpening::Outcome::LogSetAside;
                out.reason = "a write-ahead log of another database was set aside";
            }
        }
        return out;
    }
    if (c.problem == Problem::Busy) {
        std::map<std::string, PrefValue> rows = ReadHeldStore(path);
        out.rowsRecovered = static_cast<int>(rows.size());
        out.store = std::make_unique<MemoryPrefStore>(std::move(rows));
        out.outcome = PrefStoreOpening::Outcome::InUse;
        out.reason = std::string(Describe(c.problem)) + ": " + c.reason;
        Log::Warn("preference store " + path + " " + out.reason + ": playing on a copy, nothing is written");
        return out;
    }
    out.reason = std::string(Describe(c.problem)) + ": " + c.reason;
    bool complete = false;
    std::map<std::string, PrefValue> rows;
    if (c.problem == Problem::ForeignLog) rows = ReadRows(path, complete, true);  // the log could not be moved
    else if (c.problem != Problem::CannotOpen) rows = Salvage(path, complete);
    out.rowsRecovered = static_cast<int>(rows.size());

    const bool rebuild =
        c.problem == Problem::Damaged || c.problem == Problem::NotAStore || c.problem == Problem::OtherLayout;
    if (rebuild && WriteNewStore(rebuilt, rows)) {
        out.keptAside = MoveAside(path);
        if (!out.keptAside.empty()) {
            fs::rename(rebuilt, path, ec);
            Checked healed = ec ? Checked{} : Check(path);
            if (healed.store) {
                Opened(out, healed, lock);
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
