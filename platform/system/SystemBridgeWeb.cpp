// The browser's share sheet and view intent: the page's clipboard and a new tab. The same
// interface and the same record of requests as the desktop's; the browser does the rest.
#include <emscripten.h>

#include "engine/Log.h"
#include "platform/system/SystemBridge.h"
#include "platform/system/SystemBridgeRecord.h"

namespace platform {
namespace {

using bridge::StartsWith;

// Only web addresses: a page cannot hand a market link to a store app, and anything else
// (javascript:, data:) would run in or replace the game's own page.
bool IsOpenableUrl(const std::string& url) {
    if (!(StartsWith(url, "https://") || StartsWith(url, "http://"))) return false;
    return bridge::HasPlainUrlCharacters(url);
}

// The asynchronous clipboard needs a secure page (https or loopback); the old copy command
// serves where it is missing. Both run inside the click that asked, so the browser allows it.
// The JavaScript inside EM_JS is not C++: the layout leaves it as written.
// clang-format off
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
// clang-format on

// A new tab without a way back to the game's page (noopener).
// clang-format off
EM_JS(int, JsOpen, (const char* utf8), {
    window.open(UTF8ToString(utf8), "_blank", "noopener");
    // With noopener the browser returns null even when the tab opened.
    return 1;
});
// clang-format on

}  // namespace

bool SystemBridge::dryRun() { return dryRun_.value_or(false); }

bool SystemBridge::CopyToClipboard(const std::string& text) {
    copied_.push_back(text);
    if (dryRun()) return true;
    return JsCopy(text.c_str()) != 0;
}

bool SystemBridge::OpenUrl(const std::string& url) {
    opened_.push_back(url);
    if (!IsOpenableUrl(url)) {
        if (!StartsWith(url, "market://")) engine::Log::Warn("refused to open an address that is not a web address");
        return false;
    }
    if (dryRun()) return true;
    return JsOpen(url.c_str()) != 0;
}

}  // namespace platform
