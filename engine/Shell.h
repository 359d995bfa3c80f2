#pragma once
// What the desktop around the game offers it: the clipboard and the web browser. The
// window backend installs SDL's (engine/sdl/SdlShell.h); without a backend (the headless
// runner, the tests) there is neither, and both requests answer false.
#include <string>

namespace engine {

class ShellBackend {
public:
    virtual ~ShellBackend() = default;
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
};

class Shell {
public:
    static void SetBackend(ShellBackend* backend);  // not owned; nullptr = none
    static ShellBackend* backend();
    // False without a backend or when the desktop refused.
    static bool SetClipboardText(const std::string& text);
    static bool OpenUrl(const std::string& url);
};

}  // namespace engine
