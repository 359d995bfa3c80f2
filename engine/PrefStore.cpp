/*
 * Implements the in-memory preference store, the hook calls, the scoped batch and the choice of
 * data folder. Beginning a batch copies the whole map onto a stack; a commit discards the top copy
 * and a rollback puts it back, so nested batches unwind innermost first. PrefBatch makes those
 * calls for a scope and watches the store's liveness token.
 */
#include "engine/PrefStore.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

bool MemoryPrefStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int MemoryPrefStore::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* v = std::get_if<std::int64_t>(&it->second)) return static_cast<int>(*v);
    return fallback;
}

void MemoryPrefStore::SetInt(const std::string& key, int value) { values_[key] = std::int64_t{value}; }

std::string MemoryPrefStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void MemoryPrefStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

void MemoryPrefStore::DeleteKey(const std::string& key) { values_.erase(key); }

bool MemoryPrefStore::CommitBatch() {
    // The writes are already in values_, so dropping the snapshot keeps them; an enclosing batch's
    // older snapshot can still undo them.
    if (!snapshots_.empty()) snapshots_.pop_back();
    return true;
}

void MemoryPrefStore::RollbackBatch() {
    if (snapshots_.empty()) return;
    // If a key was 1 at the outer begin, 2 at the inner one and is 3 now, this brings back 2 and
    // leaves the outer snapshot in place.
    values_ = std::move(snapshots_.back());
    snapshots_.pop_back();
}

std::string UserDataDir() {
    namespace fs = std::filesystem;
    fs::path base;
    // An empty variable counts as unset; otherwise the folder would be relative to the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = fs::temp_directory_path();
    }
    fs::path dir = base / "quorvel";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}

void PrefStore::NotifyWritten() const {
    if (writeHook_) writeHook_();
}

void PrefStore::NotifyFailed() const {
    // A copy: the hook may replace itself.
    if (const std::function<void()> hook = failureHook_) hook();
}

void PrefStore::NotifyCommitted() const {
    if (commitHook_) commitHook_();
}

PrefBatch::PrefBatch(PrefStore& store) : store_(&store), alive_(store.alive_) { store_->BeginBatch(); }

PrefBatch::~PrefBatch() { Rollback(); }

bool PrefBatch::Commit() {
    if (!open_) return false;
    // Closed before the store is called, so the destructor's Rollback does nothing even when the
    // commit returns false.
    open_ = false;
    return !alive_.expired() && store_->CommitBatch();
}

void PrefBatch::Rollback() {
    if (!open_) return;
    open_ = false;
    if (!alive_.expired()) store_->RollbackBatch();
}

}  // namespace engine
