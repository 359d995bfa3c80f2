#pragma once
// The test reset of what holds process-wide state, and the one class-wide accessor left:
// `engine::Singleton<T>`, the hidden host object of the platform stand-ins
// (platform::ServiceHost). The game's services are not reached this way: one service set
// makes them and hands them down (game/services/Services.h, docs/architecture.md).
//
// `Singleton<T>` is a component on a persistent object. Instance() hands out the live
// instance; when there is none it adopts one found in the world (active or not, not being
// destroyed), else makes the persistent object "<kTypeName> (Singleton)" (or T::kObjectName
// when T names one) carrying a new one. An instance whose object is destroyed (or marked
// for it) is not handed out any more: the next Instance() adopts or makes another, so
// Instance() never fails. `Current()` is the live instance or nullptr and creates nothing.
//
// What holds state of its own registers its test reset with `RegisterTestReset` the first
// time it holds anything; `ResetProcessForTests()` tears the world down and runs them all,
// so a test fixture calls one reset instead of knowing every holder.
//
// Main thread only, except where a T locks for itself.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

// Adds a reset run by ResetProcessForTests; a second registration under the same name
// is ignored, so an accessor may register on every first use.
void RegisterTestReset(const std::string& name, std::function<void()> reset);
// Drains the main-thread queue, tears the world down (its persistent objects go), puts
// the wall clock back to the real one, then runs every registered reset in the order of
// registration. Storage itself is not touched (swap it with SetPrefs).
void ResetProcessForTests();

template <typename T>
class Singleton : public Component {
public:
    static T& Instance() {
        if (T* live = Current()) return *live;
        return Make();
    }

    // The live instance or nullptr; creates nothing.
    static T* Current() {
        if (_instance == nullptr || _instance->gameObject().destroyed()) return nullptr;
        return _instance;
    }
    static bool HasInstance() { return Current() != nullptr; }

    // Forgets the instance (tests that reset the world).
    static void ResetForTests() {
        _instance = nullptr;
        _base = nullptr;
    }

    void OnDestroy() override { Release(); }

protected:
    Singleton() = default;
    // A world torn down without OnDestroy still ends the instance.
    ~Singleton() override { Release(); }

    // Makes `self` the instance unless another live one holds the place (a second copy
    // placed in a scene); false then.
    static bool Adopt(T* self) {
        if (T* live = Current(); live != nullptr && live != self) return false;
        RegisterReset();
        _instance = self;
        _base = self;
        return true;
    }

private:
    static T& Make() {
        for (T* found : World::Get().FindObjectsOfType<T>(true))
            if (!found->gameObject().destroyed() && Adopt(found)) return *found;
        GameObject& object = CreateObject(ObjectName());
        T& made = object.template AddComponent<T>();
        DontDestroyOnLoad(object);
        Adopt(&made);
        return made;
    }

    static std::string ObjectName() {
        if constexpr (requires { T::kObjectName; }) return T::kObjectName;
        else return std::string(T::kTypeName) + " (Singleton)";
    }

    static void RegisterReset() {
        RegisterTestReset(T::kTypeName, [] { ResetForTests(); });
    }

    // Also runs from the destructor, when the T part is gone: compared as the base only.
    void Release() {
        // A stray second component of the type going away does not end the service.
        if (_base != this) return;
        _instance = nullptr;
        _base = nullptr;
    }

    static inline T* _instance = nullptr;
    static inline const Singleton* _base = nullptr;  // _instance as this class
};

}  // namespace engine
