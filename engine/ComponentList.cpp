#include "engine/ComponentList.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

void ComponentList::Add(Component& c) {
    if (c.*slot_ >= 0) return;
    c.*slot_ = static_cast<std::int32_t>(items_.size());
    items_.push_back(&c);
    unordered_ = true;
}

void ComponentList::Remove(Component& c) {
    const std::int32_t at = c.*slot_;
    if (at < 0) return;
    Component* last = items_.back();
    items_[static_cast<std::size_t>(at)] = last;
    last->*slot_ = at;
    items_.pop_back();
    c.*slot_ = -1;
    unordered_ = true;
}

namespace {
// The position of a component in the tree, compared as a sequence: one plus the sibling
// index of every object from its root down, then 0 and the component's index on its
// object (the 0 puts an object's own components before its children's).
void TreeKey(const Component& c, std::vector<std::uint32_t>& key) {
    key.clear();
    const GameObject& owner = c.gameObject();
    const auto& comps = owner.components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &c) key.push_back(static_cast<std::uint32_t>(i));
    key.push_back(0);
    for (const GameObject* o = &owner; o; o = o->parent()) {
        const auto& siblings = o->parent() ? o->parent()->children() : World::Get().roots();
        const auto it = std::find(siblings.begin(), siblings.end(), o);
        key.push_back(static_cast<std::uint32_t>(it - siblings.begin()) + 1);
    }
    std::reverse(key.begin(), key.end());
}
}  // namespace

void ComponentList::Sort() {
    struct Keyed {
        std::vector<std::uint32_t> key;
        Component* c = nullptr;
    };
    std::vector<Keyed> keyed(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        keyed[i].c = items_[i];
        TreeKey(*items_[i], keyed[i].key);
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        items_[i] = keyed[i].c;
        items_[i]->*slot_ = static_cast<std::int32_t>(i);
    }
}

const std::vector<ComponentList::Entry>& ComponentList::Snapshot(std::uint64_t treeVersion) {
    if (unordered_ || treeVersion != sortedVersion_) {
        Sort();
        unordered_ = false;
        sortedVersion_ = treeVersion;
    }
    snapshot_.clear();
    for (Component* c : items_) snapshot_.push_back({c->gameObject().id(), c});
    return snapshot_;
}

}  // namespace engine
