#pragma once
// The components that one frame phase steps. Members join and leave in constant time as
// their objects become active or inactive (or are destroyed); the tree order (roots first,
// depth first, an object's components in the order they were added) is restored only
// when membership or the tree's shape changed since the last look, so a frame in which
// nothing changed costs only the members it steps.
#include <cstdint>
#include <vector>

#include "engine/ObjectId.h"

namespace engine {

class Component;

class ComponentList {
public:
    // `slot` is the member of Component that keeps the place in this list.
    explicit ComponentList(std::int32_t Component::*slot) : slot_(slot) {}

    void Add(Component& c);
    void Remove(Component& c);  // no-op when not a member
    bool Contains(const Component& c) const { return c.*slot_ >= 0; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // The members in no particular order (for phases where order cannot show).
    const std::vector<Component*>& members() const { return items_; }

    struct Entry {
        ObjectId object;  // checked before each call: an earlier call may have destroyed it
        Component* component = nullptr;
    };
    // The members in tree order, copied so that the phase may change the list while it
    // walks the copy. `treeVersion` moves whenever objects are reordered or reparented.
    const std::vector<Entry>& Snapshot(std::uint64_t treeVersion);

private:
    void Sort();
    std::int32_t Component::*slot_;
    std::vector<Component*> items_;
    std::vector<Entry> snapshot_;
    bool unordered_ = false;
    std::uint64_t sortedVersion_ = 0;
};

}  // namespace engine
