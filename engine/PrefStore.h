#pragma once
// Key-value preference storage of integers and strings.
// A key holds either an integer or a string; setting one kind replaces the other.
//
// The unit of durability is the batch: writes between BeginBatch and CommitBatch reach
// storage together in one transaction, or not at all (a rollback, a failed write, or the
// process dying first). A write outside any batch is a batch of its own. Reads always see
// the writes made so far, the open batch's included.
//
// A file store whose storage fails (a full disk, an I/O error, a file made read-only)
// keeps what it could not store in memory: reads see it, and the next transaction that
// commits writes it too. Only closing the store before then loses it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<std::int64_t, std::string>;

class PrefStore {
public:
    PrefStore() = default;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    virtual ~PrefStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    // The stored integer, or `fallback` when the key is absent or holds a string.
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    // The stored string, or `fallback` when the key is absent or holds an integer.
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Every key and its value, for diagnostics and the runner's dump.
    virtual std::map<std::string, PrefValue> All() const = 0;

    // Batches nest: an inner commit joins the enclosing batch (nothing is stored before
    // the outermost one commits), an inner rollback undoes only the inner writes.
    virtual void BeginBatch() = 0;
    // Ends the innermost batch keeping its writes. False when they are not stored now:
    // storage could not take them (they are kept for the next transaction, see above), or
    // the database refused a write of the batch (all of it is rolled back).
    virtual bool CommitBatch() = 0;
    // Ends the innermost batch undoing its writes.
    virtual void RollbackBatch() = 0;
    // Open batches, 0 outside any.
    virtual int BatchDepth() const = 0;
    // Keys written outside any open batch that storage has not taken yet; 0 when the file
    // holds everything.
    virtual std::size_t UnstoredKeys() const { return 0; }

    // The store's hooks, set by whoever owns it; each runs on the thread that wrote, and an
    // empty one does nothing. A memory store calls none of them.
    // After every transaction a file store commits (a batch or a single write); a browser
    // build flushes its persistent folder there.
    void SetCommitHook(std::function<void()> hook) { commitHook_ = std::move(hook); }
    // A fault point for the crash tests: right after every statement by which a file store
    // changes its file (a write, or the commit of a batch), before anything else runs.
    void SetWriteHook(std::function<void()> hook) { writeHook_ = std::move(hook); }
    // When a file store could not store a transaction for want of storage (the writes are
    // kept, as above), once the store is consistent again; the game tells the player. Not
    // called for a batch the database refused.
    void SetFailureHook(std::function<void()> hook) { failureHook_ = std::move(hook); }

protected:
    // For stores: run the hooks above.
    void NotifyCommitted() const;
    void NotifyWritten() const;
    void NotifyFailed() const;

private:
    friend class PrefBatch;
    // Expires with the store: a batch that outlives it (a scope torn down after the store
    // was closed) ends without touching it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
    std::function<void()> commitHook_;
    std::function<void()> writeHook_;
    std::function<void()> failureHook_;
};

// Keeps everything in memory; for tests, the headless runner, and a data folder that
// cannot be written.
class MemoryPrefStore final : public PrefStore {
public:
    MemoryPrefStore() = default;
    explicit MemoryPrefStore(std::map<std::string, PrefValue> values) : values_(std::move(values)) {}
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    std::map<std::string, PrefValue> All() const override { return values_; }
    void BeginBatch() override { snapshots_.push_back(values_); }
    bool CommitBatch() override;
    void RollbackBatch() override;
    int BatchDepth() const override { return static_cast<int>(snapshots_.size()); }

private:
    std::map<std::string, PrefValue> values_;
    std::vector<std::map<std::string, PrefValue>> snapshots_;  // the state at each open batch
};

// One batch of `store` for the life of a scope: it rolls back unless Commit() was called.
// If the store is closed meanwhile, ending it does nothing.
class PrefBatch {
public:
    explicit PrefBatch(PrefStore& store);
    ~PrefBatch();
    PrefBatch(const PrefBatch&) = delete;
    PrefBatch& operator=(const PrefBatch&) = delete;
    // Keeps the writes (see PrefStore::CommitBatch); a second call does nothing.
    bool Commit();
    void Rollback();

private:
    PrefStore* store_;
    std::weak_ptr<const bool> alive_;
    bool open_ = true;
};

// The SQLite `application_id` of a store file ("QRVL"): written into new stores and into
// every store of ours opened for writing.
inline constexpr std::int32_t kPrefStoreApplicationId = 0x5152564C;

// Opens (creating if needed) an SQLite-backed store at `path`: WAL mode, one transaction
// per batch. A file that is damaged, not a store, of another layout or of another program,
// or a write-ahead log beside it that does not belong to it, is refused: nullptr, with the
// reason logged, and the files left as they were. For tools and tests; the game opens its
// store with OpenSqlitePrefStoreHealing.
std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::string& path);

// What opening the game's store found and did.
struct PrefStoreOpening {
    enum class Outcome {
        Opened,       // a sound store, or a new one
        Healed,       // damaged: the readable rows were copied into a new store
        MovedAside,   // not a store (or another layout): a new, empty store begins
        MemoryOnly,   // the folder or file cannot be written: progress lives in memory
        LogSetAside,  // a write-ahead log of another database lay beside the store: it was
                      // moved aside, the store opened as it is
        Unwritable,   // the store is read (a full disk: without shared memory if need be)
                      // but cannot take a write now; steps are kept and written once it can
        InUse,        // another window of the game holds the store: this one plays on a
                      // copy in memory and writes nothing
    };
    std::unique_ptr<PrefStore> store;  // never null
    Outcome outcome = Outcome::Opened;
    std::string path;       // the store's file
    std::string keptAside;  // Healed, MovedAside, LogSetAside: where the damaged file now lies
    int rowsRecovered = 0;  // Healed, MemoryOnly, InUse: rows read from the old file
    std::string reason;     // what was wrong, for the log
    // The player should be told (anything but Opened).
    bool NeedsNotice() const { return outcome != Outcome::Opened; }
};

// Opens the store at `path`, checking it first (PRAGMA quick_check; a write-ahead log
// beside it is checked to belong to it before anything of it is kept). A damaged store is
// rebuilt from every row that can be read, the damaged file kept beside it under a dated
// name ("<path>.damaged-YYYYMMDD-HHMMSS"); a file that is not a store is moved aside the
// same way, and so is a foreign log ("<path>-wal.damaged-..."). When nothing can be
// written there, the rows that can be read are served from memory. One game at a time
// writes the store: it holds "<path>.lock" while the store is open; a second one waits up
// to `waitForOther` for it (a game still closing) and then plays on a copy in memory.
// Never returns without a store; logs what it did.
PrefStoreOpening OpenSqlitePrefStoreHealing(const std::string& path,
                                            std::chrono::milliseconds waitForOther = std::chrono::milliseconds(1500));

// `$XDG_DATA_HOME/quorvel/` or `~/.local/share/quorvel/`, created on demand.
std::string UserDataDir();

}  // namespace engine
