#include "platform/system/ServiceHost.h"

namespace platform {

std::string ServiceHost::UniqueName(const std::string& prefix) { return prefix + "#" + std::to_string(++next_); }

}  // namespace platform
