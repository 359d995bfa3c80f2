/*
 * Keeps the players in a dense array and finds them two ways: a hash table leads from an id to its
 * slot, and sorted blocks of keys give the order. A key is computed from the entry, with points
 * negated so that 300 sorts before 200. An entry's old key must therefore be erased before its
 * points, order or slot change. Changes can move entries, so pointers from Find and Top last only
 * until the next one.
 */
#include "Ranking.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace quorvel::server {

// Needs a table whose size is a power of two, for the mask, and with at least one empty position,
// or a search for an absent id would not end.
std::size_t Ranking::Probe(std::string_view id) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(id)&mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = table_[at];
        if (slot == kEmpty || entries_[slot].id == id) return at;
    }
}

void Ranking::Rehash(std::size_t capacity) {
    table_.assign(capacity, kEmpty);
    for (std::size_t slot = 0; slot < entries_.size(); ++slot)
        table_[Probe(entries_[slot].id)] = static_cast<std::uint32_t>(slot);
}

void Ranking::IndexSlot(std::uint32_t slot) {
    // At most half full, so probes stay short.
    if (table_.empty() || 2 * (entries_.size()) > table_.size()) {
        // The ninth entry in a table of 16 gives 18 > 16, so the table grows to bit_ceil(18) = 32.
        Rehash(std::max<std::size_t>(16, std::bit_ceil(2 * entries_.size())));
        return;  // the rehash indexed every entry, this one included
    }
    table_[Probe(entries_[slot].id)] = slot;
}

// Reads ids through entries_, so it must run before the removed entry is dropped or replaced.
void Ranking::UnindexAt(std::size_t position) {
    // Linear probing's deletion: later members of the run move back into the hole, so
    // no search stops early at it.
    const std::size_t mask = table_.size() - 1;
    std::size_t hole = position;
    for (std::size_t at = (hole + 1) & mask; table_[at] != kEmpty; at = (at + 1) & mask) {
        // With a hole at 4 and a member at 6, home 3 gives 3 >= 2 and it moves; home 5 gives 1 >=
        // 2 and it stays, as a search from 5 never passes the hole.
        const std::size_t home = std::hash<std::string_view>{}(entries_[table_[at]].id) & mask;
        // Moves when its home is not in the cyclic range (hole, at].
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            table_[hole] = table_[at];
            hole = at;
        }
    }
    table_[hole] = kEmpty;
}

const Ranking::Entry* Ranking::Find(const std::string& id) const {
    if (table_.empty()) return nullptr;
    const std::uint32_t slot = table_[Probe(id)];
    return slot == kEmpty ? nullptr : &entries_[slot];
}

// Needs at least one block and no empty block, because it reads the last key of each block it
// looks at.
std::size_t Ranking::BlockOf(const Key& key) const {
    // The first block whose last key is not below the key; past every block, the last.
    const auto it = std::lower_bound(blocks_.begin(), blocks_.end(), key,
                                     [](const std::vector<Key>& block, const Key& k) { return block.back() < k; });
    return it == blocks_.end() ? blocks_.size() - 1 : static_cast<std::size_t>(it - blocks_.begin());
}

void Ranking::InsertKey(const Key& key) {
    if (blocks_.empty()) {
        blocks_.emplace_back().push_back(key);
        return;
    }
    const std::size_t b = BlockOf(key);
    std::vector<Key>& block = blocks_[b];
    block.insert(std::upper_bound(block.begin(), block.end(), key), key);
    // At 1025 keys the lower 512 stay and 513 move to a new block behind. That insert may relocate
    // the blocks, so the reference is not used after it.
    if (block.size() > kMaxBlock) {
        std::vector<Key> upper(block.begin() + static_cast<std::ptrdiff_t>(kBlock), block.end());
        block.resize(kBlock);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
    }
}

void Ranking::EraseKey(const Key& key) {
    const std::size_t b = BlockOf(key);
    std::vector<Key>& block = blocks_[b];
    const auto it = std::lower_bound(block.begin(), block.end(), key);
    if (it == block.end() || key < *it) return;
    block.erase(it);
    // An empty block would break BlockOf.
    if (block.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
}

void Ranking::Put(Entry entry) {
    const std::uint32_t found = table_.empty() ? kEmpty : table_[Probe(entry.id)];
    if (found == kEmpty) {
        const auto slot = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(std::move(entry));
        IndexSlot(slot);
        InsertKey(KeyOf(entries_[slot], slot));
        return;
    }
    // The id is the same, so the slot and the table stay valid; only the key has to be replaced.
    EraseKey(KeyOf(entries_[found], found));
    entries_[found] = std::move(entry);
    InsertKey(KeyOf(entries_[found], found));
}

void Ranking::Remove(const std::string& id) {
    if (table_.empty()) return;
    const std::size_t position = Probe(id);
    const std::uint32_t slot = table_[position];
    if (slot == kEmpty) return;
    EraseKey(KeyOf(entries_[slot], slot));
    UnindexAt(position);
    // With five entries, removing slot 1 moves entry 4 there.
    const auto last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (slot != last) {
        // The last entry takes the freed slot, so slots stay dense.
        EraseKey(KeyOf(entries_[last], last));
        // Must come before the move, since Probe compares with the id still stored in the last
        // slot.
        table_[Probe(entries_[last].id)] = slot;
        entries_[slot] = std::move(entries_[last]);
        InsertKey(KeyOf(entries_[slot], slot));
    }
    entries_.pop_back();
}

std::size_t Ranking::RankOf(const std::string& id) const {
    const Entry* entry = Find(id);
    if (!entry) return entries_.size();
    const Key key = KeyOf(*entry, static_cast<std::size_t>(entry - entries_.data()));
    const std::size_t b = BlockOf(key);
    std::size_t rank = 0;
    // With blocks of 512 and 600 ahead, position 10 in the third gives rank 1122.
    for (std::size_t i = 0; i < b; ++i) rank += blocks_[i].size();
    const std::vector<Key>& block = blocks_[b];
    return rank + static_cast<std::size_t>(std::lower_bound(block.begin(), block.end(), key) - block.begin());
}

std::vector<const Ranking::Entry*> Ranking::Top(std::size_t count) const {
    std::vector<const Entry*> top;
    top.reserve(std::min(count, entries_.size()));
    for (const std::vector<Key>& block : blocks_) {
        for (const Key& key : block) {
            if (top.size() == count) return top;
            top.push_back(&entries_[key.slot]);
        }
    }
    return top;
}

void Ranking::Clear() {
    entries_.clear();
    blocks_.clear();
    // An empty table is the sign by which Find, Put and Remove know not to probe.
    table_.clear();
}

void Ranking::Build(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    std::vector<Key> keys;
    keys.reserve(entries_.size());
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) keys.push_back(KeyOf(entries_[slot], slot));
    std::sort(keys.begin(), keys.end());
    blocks_.clear();
    blocks_.reserve(keys.size() / kBlock + 1);
    // 1200 keys become blocks of 512, 512 and 176.
    for (std::size_t at = 0; at < keys.size(); at += kBlock) {
        const auto first = keys.begin() + static_cast<std::ptrdiff_t>(at);
        const auto last = keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), at + kBlock));
        // Room for the inserts of a busy week before a block splits.
        auto& block = blocks_.emplace_back();
        block.reserve(kBlock + kBlock / 4);
        block.assign(first, last);
    }
    // Eight entries give bit_ceil(17) = 32, leaving room for eight more before a rehash.
    Rehash(std::max<std::size_t>(16, std::bit_ceil(2 * entries_.size() + 1)));
}

}  // namespace quorvel::server
