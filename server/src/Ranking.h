#pragma once
// Ranking of one tournament in memory: points descending, then whoever reached
// the total first. Rank lookups and updates are O(log n) searches plus a bounded
// shift inside one block; a whole tournament is built from its rows in O(n log n)
// with no allocation per player, so a big week starts quickly and compactly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::server {

class Ranking {
public:
    struct Entry {
        std::string id;
        std::string name;
        std::int64_t points = 0;
        std::int64_t reached = 0;      // order in which the total was reached; lower ranks first on ties
        std::int64_t seenWritten = 0;  // the player's last_seen as last stored (0: not known)
    };

    const Entry* Find(const std::string& id) const;
    // Inserts or replaces the player's entry.
    void Put(Entry entry);
    // Removes the player's entry, if present.
    void Remove(const std::string& id);
    // Zero-based rank of a player that is present (Size() for one that is not).
    std::size_t RankOf(const std::string& id) const;
    // The first count entries in ranking order.
    std::vector<const Entry*> Top(std::size_t count) const;
    std::size_t Size() const { return entries_.size(); }
    void Clear();
    // Replaces the whole ranking by these entries (ids distinct), taking them over.
    void Build(std::vector<Entry> entries);

private:
    // Points descending, then reached ascending; the slot tells equal keys apart.
    struct Key {
        std::int64_t negPoints;
        std::int64_t reached;
        std::uint32_t slot;
        bool operator<(const Key& other) const {
            if (negPoints != other.negPoints) return negPoints < other.negPoints;
            if (reached != other.reached) return reached < other.reached;
            return slot < other.slot;
        }
    };
    // Keys in order, cut into blocks of at most kMaxBlock: an update moves at most one
    // block's keys, a rank adds the sizes of the blocks before its own.
    static constexpr std::size_t kBlock = 512;
    static constexpr std::size_t kMaxBlock = 2 * kBlock;

    static Key KeyOf(const Entry& entry, std::size_t slot) {
        return {-entry.points, entry.reached, static_cast<std::uint32_t>(slot)};
    }
    void InsertKey(const Key& key);
    void EraseKey(const Key& key);
    // The block that holds (or would hold) the key.
    std::size_t BlockOf(const Key& key) const;

    // Open addressing over slots of entries_, keyed by the entry's id: no second copy
    // of the ids and no node per player.
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    std::size_t Probe(std::string_view id) const;  // the table position of id, or of the empty one it would take
    void IndexSlot(std::uint32_t slot);
    void UnindexAt(std::size_t position);
    void Rehash(std::size_t capacity);

    std::vector<Entry> entries_;
    std::vector<std::vector<Key>> blocks_;
    std::vector<std::uint32_t> table_;
};

}  // namespace quorvel::server
