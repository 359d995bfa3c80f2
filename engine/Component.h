#pragma once
// The base of every behaviour on a scene object. The engine calls the lifecycle hooks:
//   OnCreated  at once, inside AddComponent (whether or not the object is active)
//   OnEnable   when the component becomes enabled and its object active in the hierarchy
//   Start      once, before the first Update while active and enabled
//   Update     every frame while active and enabled
//   OnDisable  when it stops being enabled or active; its tasks end with deactivation
//   OnDestroy  when its object is reclaimed at the end of the frame of Destroy()
// Tasks (coroutines) and timed calls started by a component belong to it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/Task.h"

namespace engine {

class GameObject;
class Graphic;

// The frame phase that steps a kind of component besides updates (set by the kind's
// base class, so the world never has to ask a component what it is).
enum class ComponentKind : std::uint8_t { Plain, Body, Collider, Animator, Particles };

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void OnCreated() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    // Trigger contacts between this object's collider and another's.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}

    // Runs the task's first step now; later steps resume after its waits. The task
    // ends when it returns, when stopped, or when this object is deactivated or destroyed.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(TaskHandle& handle);
    void StopAllCoroutines();

    // Timed calls by name. A call fires at the first frame whose time has reached its
    // due time, never in the frame that scheduled it. They survive deactivation (the
    // object still exists) and end with the object or CancelInvoke.
    void Invoke(const std::string& name, double delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, double first, double period, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    ComponentKind kind() const { return kind_; }
    // This component as a graphic (drawn and hit by pointers), or nullptr.
    Graphic* graphic() const { return graphic_; }

protected:
    void SetKind(ComponentKind kind) { kind_ = kind; }
    void SetGraphic(Graphic* self) { graphic_ = self; }

private:
    friend class GameObject;
    friend class World;
    friend class ComponentList;
    friend class PhysicsSystem;
    template <typename T>
    friend T* ComponentCast(Component* c);
    GameObject* owner_ = nullptr;
    Graphic* graphic_ = nullptr;
    const void* typeKey_ = nullptr;  // the concrete class given to AddComponent
    ComponentKind kind_ = ComponentKind::Plain;
    bool enabled_ = true;
    bool started_ = false;
    bool enableNotified_ = false;   // OnEnable delivered and OnDisable not yet
    bool updates_ = false;          // its class overrides Update
    bool starts_ = false;           // its class overrides Start
    bool listed_ = false;           // in the lists of the phases that step it (object active)
    std::int32_t updateSlot_ = -1;  // place in the world's update list, or -1
    std::int32_t kindSlot_ = -1;    // place in its kind's list, or -1
};

template <typename T>
Ref<T>::Ref(T* component) : ptr_(component) {
    if (component) object_ = ObjectRef(&static_cast<const Component*>(component)->gameObject());
}

}  // namespace engine
