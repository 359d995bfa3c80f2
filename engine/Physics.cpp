#include "engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

void Collider::Bounds(Vec2& min, Vec2& max) const {
    const GameObject& o = gameObject();
    const Vec2 s = o.lossyScale();
    const Vec2 c = o.LocalToWorld(offset);
    const Vec2 half{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2};
    // A quarter-turned object swaps its extents; other angles keep the unturned extents
    // (a piece mid-rotation does not grow into its neighbours).
    const float r = std::fmod(std::abs(o.rotation()), 180.f);
    const bool swapped = std::abs(r - 90.f) < 1.f;
    const Vec2 h = swapped ? Vec2{half.y, half.x} : half;
    min = c - h;
    max = c + h;
}

bool Collider::Overlaps(const Collider& other) const {
    Vec2 a0, a1, b0, b1;
    Bounds(a0, a1);
    other.Bounds(b0, b1);
    return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
}

void Body::Integrate(float dt) {
    if (!simulated) return;
    velocity.y -= kGravity * gravityScale * dt;
    GameObject& o = gameObject();
    o.SetPosition(o.position() + velocity * dt);
    o.localRotation += angularVelocity * dt;
}

namespace {
void Notify(GameObject* self, GameObject* other, bool enter) {
    if (!self || !other) return;
    // Every component hears both ends of a contact, whatever happens to either object
    // during the dispatch, so an enter is always followed by exactly one leave.
    const auto& comps = self->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (enter) c->OnTriggerEnter(*other);
        else c->OnTriggerExit(*other);
    }
}
}  // namespace

void PhysicsSystem::List(Component& c) {
    if (c.kind() == ComponentKind::Body) bodies_.Add(c);
    else colliders_.Add(c);
}

void PhysicsSystem::Unlist(Component& c) {
    if (c.kind() == ComponentKind::Body) bodies_.Remove(c);
    else colliders_.Remove(c);
}

// Every overlapping pair of active, enabled colliders on different objects, sorted:
// boxes sorted by their left edge, each tested only against those that start before it ends.
void PhysicsSystem::FindContacts(std::vector<Contact>& out) {
    out.clear();
    boxes_.clear();
    for (Component* c : colliders_.members()) {
        if (!c->enabled()) continue;  // listed means active in the hierarchy
        Box b;
        static_cast<Collider*>(c)->Bounds(b.min, b.max);
        if (std::isnan(b.min.x)) continue;  // overlaps nothing, and would upset the sort
        b.object = &c->gameObject();
        boxes_.push_back(b);
    }
    std::sort(boxes_.begin(), boxes_.end(), [](const Box& a, const Box& b) { return a.min.x < b.min.x; });
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const Box& a = boxes_[i];
        for (std::size_t j = i + 1; j < boxes_.size() && boxes_[j].min.x < a.max.x; ++j) {
            const Box& b = boxes_[j];
            if (a.object == b.object || !(a.min.y < b.max.y && b.min.y < a.max.y)) continue;
            if (!(a.min.x < b.max.x && b.min.x < a.max.x)) continue;
            ObjectId x = a.object->id(), y = b.object->id();
            if (y < x) std::swap(x, y);
            out.push_back({x, y});
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void PhysicsSystem::ProcessTriggers() {
    if (colliders_.empty() && contacts_.empty()) return;
    World& w = World::Get();
    FindContacts(found_);
    if (found_ == contacts_) return;  // the usual frame: nothing touched or parted

    // The handlers below may destroy, create or move anything, so they work on copies.
    const std::vector<Contact> before = std::move(contacts_);
    contacts_ = found_;
    const std::vector<Contact> now = found_;
    // Leaves first (a collider disabled, deactivated or gone reports leave too), then enters.
    for (const Contact& pair : before)
        if (!std::binary_search(now.begin(), now.end(), pair)) {
            // Destroyed but not yet reclaimed still hears its leave (a piece destroyed
            // by a pointer handler, before this phase).
            GameObject* a = w.ResolveAny(pair.first);
            GameObject* b = w.ResolveAny(pair.second);
            Notify(a, b, false);
            Notify(b, a, false);
        }
    for (const Contact& pair : now)
        if (!std::binary_search(before.begin(), before.end(), pair)) {
            // Both were live when the contact was found; an earlier handler may have
            // destroyed one since, and it will still hear the matching leave.
            GameObject* a = w.ResolveAny(pair.first);
            GameObject* b = w.ResolveAny(pair.second);
            Notify(a, b, true);
            Notify(b, a, true);
        }
}

void PhysicsSystem::Forget(GameObject& removed) {
    World& w = World::Get();
    const ObjectId id = removed.id();
    std::vector<ObjectId> others;
    std::erase_if(contacts_, [&](const Contact& c) {
        if (c.first != id && c.second != id) return false;
        others.push_back(c.first == id ? c.second : c.first);
        return true;
    });
    // After the erase: a leave handler may take part in the trigger phase's own lists.
    for (ObjectId otherId : others)
        if (GameObject* other = w.ResolveAny(otherId)) {
            Notify(other, &removed, false);
            Notify(&removed, other, false);
        }
}

void PhysicsSystem::Integrate(float dt) {
    if (bodies_.empty()) return;
    World& w = World::Get();
    // In tree order, so a body on a child moves after its parent's.
    for (const auto& [id, c] : bodies_.Snapshot(w.treeVersion())) {
        if (!w.Resolve(id) || !c->enabled()) continue;
        static_cast<Body*>(c)->Integrate(dt);
    }
}

}  // namespace engine
