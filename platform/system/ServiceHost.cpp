/*
 * Hands out one shared host component, building its persistent object on demand and replacing it
 * once that object is marked destroyed.
 */
#include "platform/system/ServiceHost.h"

#include "engine/GameObject.h"

namespace platform {
namespace {
ServiceHost* g_host = nullptr;
}

ServiceHost& ServiceHost::Get() {
    if (g_host && !g_host->gameObject().destroyed()) return *g_host;
    engine::GameObject& obj = engine::CreateObject("Platform Services");
    engine::DontDestroyOnLoad(obj);
    g_host = &obj.AddComponent<ServiceHost>();
    return *g_host;
}

std::string ServiceHost::UniqueName(const std::string& prefix) { return prefix + "#" + std::to_string(++next_); }

ServiceHost::~ServiceHost() {
    // An old host may be torn down after its replacement exists, so it clears the pointer only if
    // it is still the current one.
    if (g_host == this) g_host = nullptr;
}

}  // namespace platform
