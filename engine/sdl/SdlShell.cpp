/*
 * Hands clipboard text and addresses to SDL, turning its zero for success into true; a failure is
 * logged with SDL's error text and returned as false.
 */
#include "engine/sdl/SdlShell.h"

#include <SDL2/SDL.h>

#include "engine/Log.h"

namespace engine {

bool SdlShell::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warn(std::string("clipboard: ") + SDL_GetError());
    return false;
}

bool SdlShell::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warn(std::string("could not open the address: ") + SDL_GetError());
    return false;
}

}  // namespace engine
