#pragma once
// The desktop's stand-ins for the phone's share sheet and view intent: the clipboard and
// the browser, as the engine's shell offers them (SDL's, in the window program). Every
// request is recorded, so tests and the headless runner can see what would have happened;
// with dry-run on (the default when no display is set) nothing reaches the desktop.
// One per service set (game/services/Services.h).
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SystemBridge {
public:
    // Puts `text` on the clipboard. False when the desktop's clipboard took nothing.
    bool CopyToClipboard(const std::string& text);
    // Opens an http, https or market address in the desktop's browser. Any other
    // scheme is refused. False when nothing could open it.
    bool OpenUrl(const std::string& url);

    // Dry-run: record only. Defaults to on when neither DISPLAY nor WAYLAND_DISPLAY is set
    // (on the desktop; the browser's page is always there).
    void SetDryRun(bool dryRun) { dryRun_ = dryRun; }
    bool dryRun();

    // Every address passed to OpenUrl and every text passed to CopyToClipboard since
    // the last call (whether or not it succeeded).
    std::vector<std::string> TakeOpened();
    std::vector<std::string> TakeCopied();

private:
    std::optional<bool> dryRun_;
    std::vector<std::string> opened_;
    std::vector<std::string> copied_;
};

}  // namespace platform
