/*
 * Creates the persistent object that carries timed calls and schedules callbacks on it under
 * unique names.
 */
#include "platform/system/ServiceHost.h"

#include "engine/GameObject.h"

namespace platform {

ServiceHost& ServiceHost::Make() {
    engine::GameObject& object = engine::CreateObject(kObjectName);
    engine::DontDestroyOnLoad(object);
    return object.AddComponent<ServiceHost>();
}

std::string ServiceHost::UniqueName(const std::string& prefix) { return prefix + "#" + std::to_string(++next_); }

void RunLater(const engine::Ref<ServiceHost>& host, const Lifetime& owner, const std::string& prefix, double delay,
              std::function<void()> fn) {
    ServiceHost* h = host.Get();
    if (h == nullptr) return;
    // The weak pointer does not keep the owner alive; expiry is checked when the call fires, since
    // the owner may go during the delay.
    h->Invoke(h->UniqueName(prefix), delay, [alive = std::weak_ptr<const int>(owner), fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

}  // namespace platform
