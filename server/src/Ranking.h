#pragma once
// Ranking of one tournament in memory: points descending, then whoever reached
// the total first. Rank lookups and updates are O(log n).
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
    // Zero-based rank of a player that is present.
    std::size_t RankOf(const std::string& id) const;
    // The first count entries in ranking order.
    std::vector<const Entry*> Top(std::size_t count) const;
    std::size_t Size() const { return byId_.size(); }
    void Clear();

private:
    struct Key {
        std::int64_t negPoints;
        std::int64_t reached;
        std::size_t slot;
        bool operator<(const Key& other) const {
            if (negPoints != other.negPoints) return negPoints < other.negPoints;
            if (reached != other.reached) return reached < other.reached;
            return slot < other.slot;
        }
    };
    using Tree = __gnu_pbds::tree<Key, __gnu_pbds::null_type, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    static Key KeyOf(const Entry& entry, std::size_t slot) { return {-entry.points, entry.reached, slot}; }

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byId_;
    Tree order_;
};

}  // namespace quorvel::server
