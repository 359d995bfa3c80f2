#pragma once
// The hidden persistent object on which the platform stand-ins run their timed calls
// (an ad's loading delay, the push inbox's polling). It is made on first use and made
// again if the world was reset, so callers never hold it across frames.
#include <string>

#include "engine/Singleton.h"

namespace platform {

class ServiceHost : public engine::Singleton<ServiceHost> {
public:
    static constexpr const char* kTypeName = "ServiceHost";
    static constexpr const char* kObjectName = "Platform Services";

    // Instance(): the live host, creating the "Platform Services" object when there is none.
    // A name no other timed call on the host uses ("<prefix>#<n>").
    std::string UniqueName(const std::string& prefix);

private:
    unsigned long long next_ = 0;
};

}  // namespace platform
