#pragma once
// The accessor of the game's process-wide components (LanguageManager, TranslateManager):
// Instance() finds the live component of the type, or makes a persistent object
// "<TypeName> (Singleton)" carrying a new one. Once the instance's object is destroyed
// (or the application quits) the accessor is shut down for the rest of the run and
// returns nullptr with a warning, so late callers during teardown do not resurrect it.
//
// T derives from Singleton<T> and names itself with `static constexpr const char*
// kTypeName`. A T that overrides OnDestroy must call Singleton<T>::OnDestroy.
#include <mutex>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Localisation {

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (_shuttingDown) {
            engine::Log::Warn(std::string("[Singleton] Instance '") + T::kTypeName +
                              "' already destroyed. Returning null.");
            return nullptr;
        }
        std::lock_guard guard(_lock);
        if (_instance == nullptr) {
            _instance = engine::World::Get().FindObjectOfType<T>();
            if (_instance == nullptr) {
                engine::GameObject& object = engine::CreateObject(std::string(T::kTypeName) + " (Singleton)");
                _instance = &object.AddComponent<T>();
                engine::DontDestroyOnLoad(object);
            }
        }
        return _instance;
    }

    // The application is quitting: no instance is handed out any more.
    static void OnApplicationQuit() { _shuttingDown = true; }

    // Forgets the instance and re-opens the accessor (tests that reset the world).
    static void ResetForTests() {
        std::lock_guard guard(_lock);
        _instance = nullptr;
        _shuttingDown = false;
    }

    void OnDestroy() override {
        std::lock_guard guard(_lock);
        // A stray second component of the type going away does not end the service.
        if (_instance == this) {
            _instance = nullptr;
            _shuttingDown = true;
        }
    }

protected:
    Singleton() = default;
    // A world torn down without OnDestroy still ends the service.
    ~Singleton() override {
        if (_instance == this) {
            _instance = nullptr;
            _shuttingDown = true;
        }
    }

private:
    static inline T* _instance = nullptr;
    static inline std::recursive_mutex _lock;
    static inline bool _shuttingDown = false;
};

}  // namespace Localisation
