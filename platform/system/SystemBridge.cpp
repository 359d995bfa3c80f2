#include "platform/system/SystemBridge.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Shell.h"
#include "platform/system/SystemBridgeRecord.h"

namespace platform {
namespace {

using bridge::StartsWith;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

// Only web and store addresses, and nothing a program could read as an option or
// that carries blanks or control characters.
bool IsOpenableUrl(const std::string& url) {
    if (!(StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "market://"))) return false;
    return bridge::HasPlainUrlCharacters(url);
}

}  // namespace

bool SystemBridge::dryRun() {
    if (!dryRun_) dryRun_ = !HasDisplay();
    return *dryRun_;
}

bool SystemBridge::CopyToClipboard(const std::string& text) {
    copied_.push_back(text);
    if (dryRun()) return true;
    return engine::Shell::SetClipboardText(text);
}

bool SystemBridge::OpenUrl(const std::string& url) {
    opened_.push_back(url);
    if (!IsOpenableUrl(url)) {
        engine::Log::Warn("refused to open an address that is not a web or store address");
        return false;
    }
    // No desktop browser takes market links.
    if (StartsWith(url, "market://")) return false;
    if (dryRun()) return true;
    return engine::Shell::OpenUrl(url);
}

}  // namespace platform
