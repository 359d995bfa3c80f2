/*
 * Holds the URL character check and the two methods that hand over and empty the bridge's request
 * records.
 */
#include "platform/system/SystemBridgeRecord.h"

#include <utility>

#include "platform/system/SystemBridge.h"

namespace platform {
namespace bridge {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool HasPlainUrlCharacters(const std::string& url) {
    // Unsigned, so bytes from 0x80 up pass instead of comparing as negative.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return url.size() <= 2048;
}

}  // namespace bridge

std::vector<std::string> SystemBridge::TakeOpened() { return std::exchange(opened_, {}); }

std::vector<std::string> SystemBridge::TakeCopied() { return std::exchange(copied_, {}); }

}  // namespace platform
