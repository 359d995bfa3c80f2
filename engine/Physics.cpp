#include "engine/Physics.h"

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

void PhysicsSystem::ProcessTriggers() {
    World& w = World::Get();
    std::vector<Collider*> live;
    for (auto* c : w.FindObjectsOfType<Collider>())
        if (c->isActiveAndEnabled()) live.push_back(c);

    std::set<std::pair<ObjectId, ObjectId>> now;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            if (&live[i]->gameObject() == &live[j]->gameObject()) continue;
            if (!live[i]->Overlaps(*live[j])) continue;
            ObjectId a = live[i]->gameObject().id(), b = live[j]->gameObject().id();
            if (b.index < a.index || (b.index == a.index && b.generation < a.generation)) std::swap(a, b);
            now.insert({a, b});
        }

    // Leaves first (a collider disabled, deactivated or gone reports leave too), then enters.
    for (const auto& pair : contacts_)
        if (!now.count(pair)) {
            // Destroyed but not yet reclaimed still hears its leave (a piece destroyed
            // by a pointer handler, before this phase).
            GameObject* a = w.ResolveAny(pair.first);
            GameObject* b = w.ResolveAny(pair.second);
            Notify(a, b, false);
            Notify(b, a, false);
        }
    for (const auto& pair : now)
        if (!contacts_.count(pair)) {
            // Both were live when the contact was found; an earlier handler may have
            // destroyed one since, and it will still hear the matching leave.
            GameObject* a = w.ResolveAny(pair.first);
            GameObject* b = w.ResolveAny(pair.second);
            Notify(a, b, true);
            Notify(b, a, true);
        }
    contacts_ = std::move(now);
}

void PhysicsSystem::Forget(GameObject& removed) {
    World& w = World::Get();
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->first == removed.id() || it->second == removed.id()) {
            GameObject* other = w.ResolveAny(it->first == removed.id() ? it->second : it->first);
            it = contacts_.erase(it);
            if (other) {
                Notify(other, &removed, false);
                Notify(&removed, other, false);
            }
        } else {
            ++it;
        }
    }
}

void PhysicsSystem::Integrate(float dt) {
    for (auto* b : World::Get().FindObjectsOfType<Body>())
        if (b->isActiveAndEnabled()) b->Integrate(dt);
}

}  // namespace engine
