// The browser's share sheet and view intent: the page's clipboard and a new tab. The same
// interface and the same record of requests as the desktop's; the browser does the rest.
#include <emscripten.h>

#include "engine/Log.h"
#include "platform/system/SystemBridge.h"

namespace platform {
namespace {

struct BridgeState {
    bool dryRun = false;
    std::vector<std::string> opened;
    std::vector<std::string> copied;
};
BridgeState& State() {
    static BridgeState s;
    return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Only web addresses: a page cannot hand a market link to a store app, and anything else
// (javascript:, data:) would run in or replace the game's own page.
bool IsOpenableUrl(const std::string& url) {
    if (!(StartsWith(url, "https://") || StartsWith(url, "http://"))) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return url.size() <= 2048;
}

// The asynchronous clipboard needs a secure page (https or loopback); the old copy command
// serves where it is missing. Both run inside the click that asked, so the browser allows it.
EM_JS(int, JsCopy, (const char* utf8), {
    var text = UTF8ToString(utf8);
    function fallback() {
        try {
            var area = document.createElement("textarea");
            area.value = text;
            area.setAttribute("readonly", "");
            area.style.position = "fixed";
            area.style.opacity = "0";
            document.body.appendChild(area);
            area.select();
            var ok = document.execCommand("copy");
            document.body.removeChild(area);
            return ok;
        } catch (e) {
            return false;
        }
    }
    if (navigator.clipboard && window.isSecureContext) {
        navigator.clipboard.writeText(text).then(function() { Module.quorvelLastCopy = text; }, function(e) {
            if (!fallback()) console.warn("quorvel: the clipboard refused the text: " + e);
        });
        return 1;
    }
    return fallback() ? 1 : 0;
});

// A new tab without a way back to the game's page (noopener).
EM_JS(int, JsOpen, (const char* utf8), {
    window.open(UTF8ToString(utf8), "_blank", "noopener");
    // With noopener the browser returns null even when the tab opened.
    return 1;
});

}  // namespace

void SystemBridge::SetDryRun(bool dryRun) { State().dryRun = dryRun; }

bool SystemBridge::dryRun() { return State().dryRun; }

bool SystemBridge::CopyToClipboard(const std::string& text) {
    State().copied.push_back(text);
    if (dryRun()) return true;
    return JsCopy(text.c_str()) != 0;
}

bool SystemBridge::OpenUrl(const std::string& url) {
    State().opened.push_back(url);
    if (!IsOpenableUrl(url)) {
        if (!StartsWith(url, "market://")) engine::Log::Warn("refused to open an address that is not a web address");
        return false;
    }
    if (dryRun()) return true;
    return JsOpen(url.c_str()) != 0;
}

std::vector<std::string> SystemBridge::TakeOpened() {
    std::vector<std::string> out;
    out.swap(State().opened);
    return out;
}

std::vector<std::string> SystemBridge::TakeCopied() {
    std::vector<std::string> out;
    out.swap(State().copied);
    return out;
}

}  // namespace platform
