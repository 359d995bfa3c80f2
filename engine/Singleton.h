#pragma once
// The one accessor of every process-wide object (the game's services, the platform
// stand-ins' host, the store gateway): `T::Instance()`.
//
// Two kinds:
//  - `engine::Singleton<T, Policy>`: a component on a persistent object. Instance() hands
//    out the live instance; when there is none it adopts one found in the world (active
//    or not, not being destroyed), else makes the persistent object
//    "<kTypeName> (Singleton)" (or T::kObjectName when T names one) carrying a new one.
//    `Current()` is the live instance or nullptr and creates nothing.
//  - `engine::SingleInstance<T>`: a plain object made on first use, kept for the run.
//
// What happens after the instance's object is destroyed is the Policy, and only here:
//  - AfterDestroy::Remake: an instance whose object is destroyed (or marked for it) is not
//    handed out any more; the next Instance() adopts or makes another one, so Instance()
//    never fails (sound, leaderboard, platform host). Instance() returns T&.
//  - AfterDestroy::Refuse: once the instance's object is reclaimed (or its world torn
//    down, or the application quits) the accessor stays shut for the rest of the run:
//    Instance() warns and returns nullptr, so late callers during teardown do not bring
//    the service back (languages). Instance() returns T*.
//
// Every kind registers its test reset with `RegisterTestReset` the first time it holds
// an instance; `ResetProcessForTests()` tears the world down and runs them all, so a test
// fixture calls one reset instead of knowing every service. Objects that are not reached
// through these templates (the platform stand-ins' state) register their reset themselves.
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

enum class AfterDestroy { Remake, Refuse };

template <typename T, AfterDestroy Policy = AfterDestroy::Remake>
class Singleton : public Component {
public:
    static decltype(auto) Instance() {
        if constexpr (Policy == AfterDestroy::Refuse) {
            if (_shut) {
                Log::Warn(std::string("[Singleton] Instance '") + T::kTypeName +
                          "' already destroyed. Returning null.");
                return static_cast<T*>(nullptr);
            }
            if (T* live = Current()) return live;
            return &Make();
        } else {
            if (T* live = Current()) return *live;
            return Make();
        }
    }

    // The live instance or nullptr; creates nothing.
    static T* Current() {
        if (_instance == nullptr) return nullptr;
        if constexpr (Policy == AfterDestroy::Remake) {
            if (_instance->gameObject().destroyed()) return nullptr;
        }
        return _instance;
    }
    static bool HasInstance() { return Current() != nullptr; }

    // The application is quitting: a Refuse accessor hands out nothing any more.
    static void OnApplicationQuit() {
        RegisterReset();
        _shut = true;
    }

    // Forgets the instance and re-opens the accessor (tests that reset the world).
    static void ResetForTests() {
        _instance = nullptr;
        _base = nullptr;
        _shut = false;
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
        if constexpr (Policy == AfterDestroy::Refuse) _shut = true;
    }

    static inline T* _instance = nullptr;
    static inline const Singleton* _base = nullptr;  // _instance as this class
    static inline bool _shut = false;
};

template <typename T>
class SingleInstance {
public:
    // The process-wide instance, made on first use.
    static T& Instance() {
        if (!Slot()) {
            Slot().reset(new T());  // T's constructor may be private to all but this accessor
            RegisterTestReset(T::kTypeName, [] { ResetForTests(); });
        }
        return *Slot();
    }
    // Drops the instance: the next Instance() starts afresh.
    static void ResetForTests() { Slot().reset(); }

protected:
    SingleInstance() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

}  // namespace engine
