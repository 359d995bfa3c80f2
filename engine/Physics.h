#pragma once
// Axis-aligned trigger colliders and simple bodies. Contacts are found once per frame
// and reported to every component of both objects as enter and leave; a collider that
// is disabled, deactivated or destroyed while touching reports leave.
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentList.h"
#include "engine/Math.h"

namespace engine {

class Collider : public Component {
public:
    Collider() { SetKind(ComponentKind::Collider); }
    explicit Collider(Vec2 worldSize, Vec2 worldOffset = {}) : size(worldSize), offset(worldOffset) {
        SetKind(ComponentKind::Collider);
    }
    Vec2 size{1, 1};  // world units, scaled by the object's scale
    Vec2 offset{};
    // World-space bounds.
    void Bounds(Vec2& min, Vec2& max) const;
    bool Overlaps(const Collider& other) const;
};

// Gives an object a velocity, gravity and forces (world units, seconds).
class Body : public Component {
public:
    static constexpr float kGravity = 9.81f;
    static constexpr float kForceStep = 0.02f;  // a force acts over one physics step

    Body() { SetKind(ComponentKind::Body); }

    Vec2 velocity{};
    float angularVelocity = 0;  // degrees per second
    float gravityScale = 1;
    float mass = 1;
    bool simulated = true;

    // A force applied for one physics step: velocity += force * 0.02 / mass.
    void AddForce(Vec2 force) { velocity += force * (kForceStep / mass); }
    // An instantaneous change of momentum: velocity += impulse / mass.
    void AddImpulse(Vec2 impulse) { velocity += impulse / mass; }

    void Integrate(float dt);
};

class PhysicsSystem {
public:
    void ProcessTriggers();    // called by the world in the trigger phase
    void Integrate(float dt);  // bodies
    // Reports leave for every contact of an object that is being reclaimed.
    void Forget(GameObject& removed);
    int contactCount() const { return static_cast<int>(contacts_.size()); }

    // Called by the world as bodies and colliders become active or stop being so.
    void List(Component& c);
    void Unlist(Component& c);
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }

private:
    using Contact = std::pair<ObjectId, ObjectId>;  // collider object ids, smaller first
    void FindContacts(std::vector<Contact>& out);

    std::vector<Contact> contacts_;  // sorted, no repeats
    ComponentList bodies_{&Component::kindSlot_};
    ComponentList colliders_{&Component::kindSlot_};
    // Scratch of one trigger phase, kept to spare the allocations.
    struct Box {
        Vec2 min, max;
        GameObject* object = nullptr;
    };
    std::vector<Box> boxes_;
    std::vector<Contact> found_;
};

}  // namespace engine
