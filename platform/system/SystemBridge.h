#pragma once
// The desktop's stand-ins for the phone's share sheet and view intent: the clipboard and
// the browser, as the engine's shell offers them (SDL's, in the window program). Every
// request is recorded, so tests and the headless runner can see what would have happened;
// with dry-run on (the default when no display is set) nothing reaches the desktop.
#include <string>
#include <vector>

namespace platform {

class SystemBridge {
public:
    // Puts `text` on the clipboard. False when the desktop's clipboard took nothing.
    static bool CopyToClipboard(const std::string& text);
    // Opens an http, https or market address in the desktop's browser. Any other
    // scheme is refused. False when nothing could open it.
    static bool OpenUrl(const std::string& url);

    // Dry-run: record only. Defaults to on when neither DISPLAY nor WAYLAND_DISPLAY is set.
    static void SetDryRun(bool dryRun);
    static bool dryRun();

    // Every address passed to OpenUrl and every text passed to CopyToClipboard since
    // the last call (whether or not it succeeded).
    static std::vector<std::string> TakeOpened();
    static std::vector<std::string> TakeCopied();
};

}  // namespace platform
