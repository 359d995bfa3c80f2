#include "Ranking.h"

namespace quorvel::server {

const Ranking::Entry* Ranking::Find(const std::string& id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &entries_[it->second];
}

void Ranking::Put(Entry entry) {
    const auto it = byId_.find(entry.id);
    if (it == byId_.end()) {
        const std::size_t slot = entries_.size();
        order_.insert(KeyOf(entry, slot));
        byId_.emplace(entry.id, slot);
        entries_.push_back(std::move(entry));
        return;
    }
    const std::size_t slot = it->second;
    order_.erase(KeyOf(entries_[slot], slot));
    order_.insert(KeyOf(entry, slot));
    entries_[slot] = std::move(entry);
}

void Ranking::Remove(const std::string& id) {
    const auto it = byId_.find(id);
    if (it == byId_.end()) return;
    const std::size_t slot = it->second;
    const std::size_t last = entries_.size() - 1;
    order_.erase(KeyOf(entries_[slot], slot));
    byId_.erase(it);
    if (slot != last) {
        // The last entry takes the freed slot, so slots stay dense.
        order_.erase(KeyOf(entries_[last], last));
        entries_[slot] = std::move(entries_[last]);
        order_.insert(KeyOf(entries_[slot], slot));
        byId_[entries_[slot].id] = slot;
    }
    entries_.pop_back();
}

std::size_t Ranking::RankOf(const std::string& id) const {
    const auto it = byId_.find(id);
    if (it == byId_.end()) return byId_.size();
    return order_.order_of_key(KeyOf(entries_[it->second], it->second));
}

std::vector<const Ranking::Entry*> Ranking::Top(std::size_t count) const {
    std::vector<const Entry*> top;
    top.reserve(std::min(count, entries_.size()));
    for (auto it = order_.begin(); it != order_.end() && top.size() < count; ++it) {
        top.push_back(&entries_[it->slot]);
    }
    return top;
}

void Ranking::Clear() {
    entries_.clear();
    byId_.clear();
    order_.clear();
}

}  // namespace quorvel::server
