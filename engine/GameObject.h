#pragma once
// A scene object: name, active flag, parent and ordered children (the order is the
// drawing order: the last child is drawn in front), a transform and components.
// Objects are made with CreateObject and removed with Destroy, which takes effect at
// the end of the frame; from the call on the object counts as gone for every Ref.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ObjectId.h"

namespace engine {

class World;

namespace detail {
// One address per component class, to recognise a component's own class without RTTI.
template <typename T>
inline constexpr char kTypeKey = 0;

// Whether T replaces a hook of Component (an inaccessible redeclaration counts as one).
template <typename T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else return true;
}
template <typename T>
constexpr bool OverridesStart() {
    if constexpr (requires { &T::Start; }) return !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    else return true;
}

// Whether components of the class with key `key` are Ts, learnt once per class pair by
// dynamic_cast (the object model lives on the main thread).
template <typename T>
bool IsA(const void* key, Component* sample) {
    struct Answer {
        const void* key;
        bool yes;
    };
    static std::vector<Answer> known;
    for (const Answer& a : known)
        if (a.key == key) return a.yes;
    const bool yes = dynamic_cast<T*>(sample) != nullptr;
    if (key) known.push_back({key, yes});
    return yes;
}
}  // namespace detail

// `c` as a T, or nullptr: dynamic_cast's answer without its cost on every call.
template <typename T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (c->typeKey_ == &detail::kTypeKey<T>) return static_cast<T*>(c);
        return detail::IsA<T>(c->typeKey_, c) ? static_cast<T*>(c) : nullptr;
    } else {
        return detail::IsA<T>(c->typeKey_, c) ? dynamic_cast<T*>(c) : nullptr;
    }
}

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    ObjectId id() const { return id_; }
    // True from Destroy() on.
    bool destroyed() const { return destroyed_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // --- hierarchy ---
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int index) const;
    // A direct child by name, or a path "a/b/c" of names; nullptr when absent.
    GameObject* Find(const std::string& path) const;
    // Any descendant with this name, depth first.
    GameObject* FindDeep(const std::string& name) const;
    // Moves under `parent` (nullptr: a root). keepWorld keeps the world position.
    void SetParent(GameObject* parent, bool keepWorld = false);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // --- transform (world units, degrees counter-clockwise) ---
    Vec2 localPosition{};
    float localRotation = 0;
    Vec2 localScale{1, 1};

    Vec2 position() const;  // world
    void SetPosition(Vec2 world);
    float rotation() const;  // world
    void SetRotation(float worldDegrees);
    Vec2 lossyScale() const;
    // Maps a point from this object's local space to world space and back.
    Vec2 LocalToWorld(Vec2 local) const;
    Vec2 WorldToLocal(Vec2 world) const;

    // --- components ---
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Component& base = ref;
        base.typeKey_ = &detail::kTypeKey<T>;
        base.updates_ = detail::OverridesUpdate<T>();
        base.starts_ = detail::OverridesStart<T>();
        Attach(std::move(owned));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (destroyed_) return nullptr;  // gone from the call of Destroy on, active or not
        if (auto* t = GetComponent<T>(); t && (includeInactive || activeInHierarchy())) return t;
        for (auto* child : children_) {
            if (!includeInactive && !child->activeSelf()) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (destroyed_ || (!includeInactive && !activeInHierarchy())) return;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (auto* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Survives scene loads (only meaningful on a root object).
    bool persistent = false;

private:
    friend class World;
    GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);

    World& world_;
    std::string name_;
    ObjectId id_{};
    bool active_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Makes a new active object under `parent` (a root when nullptr), drawn in front of its
// siblings.
GameObject& CreateObject(const std::string& name, GameObject* parent = nullptr);
// Destroys the object and its children at the end of this frame (or after `delay` s).
void Destroy(GameObject& object, double delay = 0);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject& object);

// Object templates build an object tree under a given parent and return its root.
using ObjectTemplate = std::function<GameObject&(GameObject& parent)>;

}  // namespace engine
