#pragma once
// The desktop's clipboard and browser through SDL (SDL_SetClipboardText, SDL_OpenURL).
#include "engine/Shell.h"

namespace engine {

class SdlShell : public ShellBackend {
public:
    bool SetClipboardText(const std::string& text) override;
    bool OpenUrl(const std::string& url) override;
};

}  // namespace engine
