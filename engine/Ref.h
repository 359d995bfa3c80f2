#pragma once
// Weak references to scene objects and their components. They test false from the
// moment the object is destroyed (not only once its memory is reclaimed), so a task
// that outlives the object it was moving simply finds nothing.
#include "engine/ObjectId.h"

namespace engine {

class GameObject;

// Resolves an id to a live object, or nullptr for a destroyed or unknown one.
GameObject* ResolveObject(ObjectId id);

class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(ObjectId id) : id_(id) {}
    ObjectRef(const GameObject* obj);  // NOLINT: implicit from an object is convenient

    GameObject* Get() const { return ResolveObject(id_); }
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId id() const { return id_; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
    void Reset() { id_ = {}; }

private:
    ObjectId id_{};
};

// A component reference: valid while its object lives (components are destroyed only
// with their object).
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT
    Ref(T& component) : Ref(&component) {}

    T* Get() const { return object_ ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    GameObject* gameObject() const { return object_.Get(); }
    void Reset() {
        object_.Reset();
        ptr_ = nullptr;
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }

private:
    ObjectRef object_;
    T* ptr_ = nullptr;
};

}  // namespace engine
