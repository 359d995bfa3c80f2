#pragma once
// Key-value preference storage of integers and strings, written through on every set.
// A key holds either an integer or a string; setting one kind replaces the other.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<std::int64_t, std::string>;

class PrefStore {
public:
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
};

// Keeps everything in memory; for tests and the headless runner.
class MemoryPrefStore final : public PrefStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int fallback = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& fallback = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    std::map<std::string, PrefValue> All() const override { return values_; }

private:
    std::map<std::string, PrefValue> values_;
};

// Opens (creating if needed) an SQLite-backed store at `path`: WAL mode, one small
// transaction per write, so a killed process leaves either the old or the new value.
// Returns nullptr and logs the reason when the file cannot be opened or is not a store.
std::unique_ptr<PrefStore> OpenSqlitePrefStore(const std::string& path);

// `$XDG_DATA_HOME/quorvel/` or `~/.local/share/quorvel/`, created on demand.
std::string UserDataDir();

// The process-wide store the game uses. Defaults to an in-memory store until one is set.
PrefStore& Prefs();
void SetPrefs(std::unique_ptr<PrefStore> store);

// Called after every committed transaction of the file store (the browser build flushes
// its IndexedDB folder there). Empty by default.
void SetPrefsCommitHook(std::function<void()> hook);
// Runs the commit hook; the stores call it after each commit.
void NotifyPrefsCommitted();

}  // namespace engine
