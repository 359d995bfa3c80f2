/*
 * Sends text to the clipboard and addresses to a browser through helper programs, recording each
 * request first. In dry-run mode the request is recorded and answered without starting a program.
 * The Take functions hand over the records and empty them.
 */
#include "platform/system/SystemBridge.h"

#include <cstdlib>
#include <optional>

#include "engine/Log.h"
#include "platform/system/Process.h"

namespace platform {
namespace {

struct BridgeState {
    std::optional<bool> dryRun;
    std::vector<std::string> opened;
    std::vector<std::string> copied;
};
BridgeState& State() {
    static BridgeState s;
    return s;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Only web and store addresses, and nothing a program could read as an option or
// that carries blanks or control characters.
bool IsOpenableUrl(const std::string& url) {
    if (!(StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "market://"))) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return url.size() <= 2048;
}

}  // namespace

void SystemBridge::SetDryRun(bool dryRun) { State().dryRun = dryRun; }

bool SystemBridge::dryRun() {
    auto& s = State();
    // The display is looked up once and the answer kept; an earlier SetDryRun takes precedence.
    if (!s.dryRun) s.dryRun = !HasDisplay();
    return *s.dryRun;
}

bool SystemBridge::CopyToClipboard(const std::string& text) {
    State().copied.push_back(text);
    if (dryRun()) return true;
    // The text travels on xclip's standard input, never on a command line.
    const auto status = Process::RunWithInput({"xclip", "-selection", "clipboard"}, text);
    if (status && *status == 0) return true;
    // Tried when xclip is missing, fails or runs past its timeout.
    const auto alt = Process::RunWithInput({"xsel", "--clipboard", "--input"}, text);
    return alt && *alt == 0;
}

bool SystemBridge::OpenUrl(const std::string& url) {
    // Recorded before the check, so refused addresses appear in TakeOpened too.
    State().opened.push_back(url);
    if (!IsOpenableUrl(url)) {
        engine::Log::Warn("refused to open an address that is not a web or store address");
        return false;
    }
    if (dryRun()) return !StartsWith(url, "market://");  // no desktop program takes market links
    // The next opener is tried only if the previous one could not be launched; an error inside a
    // started program goes unnoticed.
    for (const char* opener : {"xdg-open", "x-www-browser", "sensible-browser"})
        if (Process::Launch({opener, url})) return true;
    return false;
}

std::vector<std::string> SystemBridge::TakeOpened() {
    std::vector<std::string> out;
    // Swapping with an empty list returns the records and clears them in one step, so each is
    // handed out once.
    out.swap(State().opened);
    return out;
}

std::vector<std::string> SystemBridge::TakeCopied() {
    std::vector<std::string> out;
    out.swap(State().copied);
    return out;
}

}  // namespace platform
