#pragma once
// The hidden persistent object on which the platform stand-ins run their timed calls
// (an ad's loading delay, the push inbox's polling). The service set makes one for its
// stand-ins ("Platform Services"); they hold it by engine::Ref, so a call made after the
// world that carried it was torn down does nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace platform {

class ServiceHost : public engine::Component {
public:
    static constexpr const char* kObjectName = "Platform Services";

    // A persistent object carrying a new host.
    static ServiceHost& Make();

    // A name no other timed call on the host uses ("<prefix>#<n>").
    std::string UniqueName(const std::string& prefix);

private:
    unsigned long long next_ = 0;
};

// What a stand-in hands its timed calls: they run only while it lives (the host may outlive
// it, and a stand-in may outlive the world its host was on, so neither waits for the other).
using Lifetime = std::shared_ptr<const int>;
inline Lifetime MakeLifetime() { return std::make_shared<const int>(0); }

// Runs `fn` on the main thread `delay` game seconds from now, on the host while it lives
// and while `owner` does; nothing when either is gone.
void RunLater(const engine::Ref<ServiceHost>& host, const Lifetime& owner, const std::string& prefix, double delay,
              std::function<void()> fn);

}  // namespace platform
