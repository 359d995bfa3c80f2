/*
 * Keeps the object tree consistent: active state, parent and child links, lookup by name,
 * transforms and attached components. A change of flag or parent samples the effective active
 * state first, makes the change, then hands the old state to PropagateActive, which notifies
 * whatever flipped. Objects without a parent sit in the world's root list instead of a children_
 * vector, so moving and reordering handle two cases. World transforms are not cached; they are
 * worked out along the parent chain at each call.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/TaskScheduler.h"
#include "engine/World.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;  // most objects: spare the sine and cosine
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active || destroyed_) return;
    // Must be read before the flag changes. Under an inactive parent it is false before and after,
    // so only the flag changes and no hook runs.
    const bool wasActive = activeInHierarchy();
    active_ = active;
    PropagateActive(wasActive);
}

// Delivers OnEnable/OnDisable down the tree after this object's active state changed,
// and ends the tasks of everything that became inactive.
void GameObject::PropagateActive(bool wasActive) {
    const bool nowActive = activeInHierarchy();
    if (wasActive == nowActive) return;
    world_.SyncListing(*this);
    for (auto& c : components_) {
        if (!c->enabled_) continue;
        // enableNotified_ pairs the hooks: OnDisable goes only to a component that had OnEnable.
        // It is set before the call, so a hook that toggles the object again sees the current
        // state.
        if (nowActive && !c->enableNotified_) {
            c->enableNotified_ = true;
            c->OnEnable();
        } else if (!nowActive && c->enableNotified_) {
            c->enableNotified_ = false;
            c->OnDisable();
        }
    }
    if (!nowActive) world_.tasks().StopAllForObject(id_);
    // Children only change if their own flag is on.
    const auto kids = children_;
    // Walks a copy, because a child's hooks may reparent objects and change children_. A child
    // whose own flag is on had the same effective state as this object, so wasActive holds for it
    // too.
    for (auto* child : kids)
        if (child->active_ && !child->destroyed_) child->PropagateActive(wasActive);
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* node = this;
    size_t start = 0;
    // With <=, a trailing slash gives an empty last part: "a/" looks under a for a child with an
    // empty name.
    while (node && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (auto* c : node->children_)
            if (!c->destroyed_ && c->name_ == part) {
                next = c;
                break;
            }
        node = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(node == this ? nullptr : node);
}

GameObject* GameObject::FindDeep(const std::string& name) const {
    for (auto* c : children_) {
        if (c->destroyed_) continue;
        // A child's whole subtree is searched before its next sibling, so a deep match under the
        // first child wins over the second child itself.
        if (c->name_ == name) return c;
        if (auto* d = c->FindDeep(name)) return d;
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    // A destroyed object stays in its tree, which reclaims it at the end of the frame.
    if (parent == parent_ || destroyed_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values depend on parent_, so they are taken before the links change.
    const Vec2 worldPos = position();
    const float worldRot = rotation();
    const bool wasActive = activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        world_.RemoveRoot(this);
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else world_.AddRoot(this);
    world_.TreeReordered();
    if (keepWorld) {
        // Converts through the new parent: world x 5 under an unrotated, unscaled parent at x 3
        // becomes local x 2. localScale stays as it is, so the world size can change.
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    PropagateActive(wasActive);
}

int GameObject::GetSiblingIndex() const {
    const auto& sib = parent_ ? parent_->children_ : world_.roots();
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() ? -1 : static_cast<int>(it - sib.begin());
}

void GameObject::SetSiblingIndex(int index) {
    world_.TreeReordered();
    if (!parent_) {
        world_.RemoveRoot(this);
        world_.AddRoot(this, index);
        return;
    }
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so the index counts the other siblings: in A, B, C, moving A to 1
    // gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

Vec2 GameObject::LocalToWorld(Vec2 local) const {
    // Scale, then rotate, then translate, then the parent's turn. Point (1, 0) with scale 2,
    // rotation 90 and position (3, 0) goes to (2, 0), (0, 2), (3, 2).
    Vec2 p{local.x * localScale.x, local.y * localScale.y};
    p = Rotate(p, localRotation) + localPosition;
    return parent_ ? parent_->LocalToWorld(p) : p;
}

Vec2 GameObject::WorldToLocal(Vec2 world) const {
    // Undoes LocalToWorld in reverse, so the outermost ancestor comes first.
    Vec2 p = parent_ ? parent_->WorldToLocal(world) : world;
    p = Rotate(p - localPosition, -localRotation);
    // A zero scale has no inverse; that axis gives 0 instead of a division by zero.
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0};
}

Vec2 GameObject::position() const { return parent_ ? parent_->LocalToWorld(localPosition) : localPosition; }

void GameObject::SetPosition(Vec2 world) { localPosition = parent_ ? parent_->WorldToLocal(world) : world; }

float GameObject::rotation() const { return localRotation + (parent_ ? parent_->rotation() : 0.f); }

void GameObject::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.f);
}

Vec2 GameObject::lossyScale() const {
    Vec2 s = localScale;
    // Multiplies axis by axis and ignores rotation, so under a rotated, unevenly scaled parent the
    // result is only approximate.
    for (const GameObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_.SyncListing(c);
    c.OnCreated();
    // Checked after OnCreated, which may have destroyed or deactivated the object, or already
    // brought about OnEnable by toggling it.
    if (!destroyed_ && c.enabled_ && activeInHierarchy() && !c.enableNotified_) {
        c.enableNotified_ = true;
        c.OnEnable();
    }
}

GameObject& CreateObject(const std::string& name, GameObject* parent) { return World::Get().Create(name, parent); }

void Destroy(GameObject& object, double delay) { World::Get().Destroy(object, delay); }

void DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    root->persistent = true;
}

}  // namespace engine
