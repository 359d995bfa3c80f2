#include "platform/system/SystemBridge.h"

#include <cstdlib>
#include <optional>

#include "engine/Log.h"
#include "platform/system/Process.h"
#include "platform/system/SystemBridgeRecord.h"

namespace platform {
namespace {

using bridge::StartsWith;

std::optional<bool>& DryRunSetting() {
    static std::optional<bool> dryRun;
    return dryRun;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Only web and store addresses, and nothing a program could read as an option or
// that carries blanks or control characters.
bool IsOpenableUrl(const std::string& url) {
    if (!(StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "market://"))) return false;
    return bridge::HasPlainUrlCharacters(url);
}

}  // namespace

void SystemBridge::SetDryRun(bool dryRun) { DryRunSetting() = dryRun; }

bool SystemBridge::dryRun() {
    auto& setting = DryRunSetting();
    if (!setting) setting = !HasDisplay();
    return *setting;
}

bool SystemBridge::CopyToClipboard(const std::string& text) {
    bridge::TheRecord().copied.push_back(text);
    if (dryRun()) return true;
    // The text travels on xclip's standard input, never on a command line.
    const auto status = Process::RunWithInput({"xclip", "-selection", "clipboard"}, text);
    if (status && *status == 0) return true;
    const auto alt = Process::RunWithInput({"xsel", "--clipboard", "--input"}, text);
    return alt && *alt == 0;
}

bool SystemBridge::OpenUrl(const std::string& url) {
    bridge::TheRecord().opened.push_back(url);
    if (!IsOpenableUrl(url)) {
        engine::Log::Warn("refused to open an address that is not a web or store address");
        return false;
    }
    if (dryRun()) return !StartsWith(url, "market://");  // no desktop program takes market links
    for (const char* opener : {"xdg-open", "x-www-browser", "sensible-browser"})
        if (Process::Launch({opener, url})) return true;
    return false;
}

}  // namespace platform
