#include "platform/system/SystemBridgeRecord.h"

#include "platform/system/SystemBridge.h"

namespace platform {
namespace bridge {

Record& TheRecord() {
    static Record record;
    return record;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool HasPlainUrlCharacters(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return url.size() <= 2048;
}

}  // namespace bridge

std::vector<std::string> SystemBridge::TakeOpened() {
    std::vector<std::string> out;
    out.swap(bridge::TheRecord().opened);
    return out;
}

std::vector<std::string> SystemBridge::TakeCopied() {
    std::vector<std::string> out;
    out.swap(bridge::TheRecord().copied);
    return out;
}

}  // namespace platform
