/*
 * Brings up a windowed backend, renderer first since it alone decides success, and translates SDL
 * mouse and key events into calls on the engine's input.
 */
#include "engine/sdl/Display.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/sdl/TtfTextMeasure.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool OpenDisplay(int width, int height, const char* title, bool withSound, std::unique_ptr<SdlRenderer>& renderer,
                 std::unique_ptr<SdlAudio>& audio, const std::vector<std::string>& firstPages) {
    renderer = SdlRenderer::Create(width, height, true, title, firstPages);
    if (!renderer) return false;
    TtfTextMeasure::Install();
    Log::Write(std::string("renderer: ") + renderer->rendererName());
    if (withSound) {
        audio = SdlAudio::Open();
        // The engine does not own the backend, so audio must outlive its use there; null, after a
        // failed Open, means silence.
        Audio::SetBackend(audio.get());
    }
    int w = 0, h = 0;
    // Asked back from SDL because the window may not have the requested size; mouse events use
    // these same window units.
    SDL_GetWindowSize(renderer->window(), &w, &h);
    Canvas::SetWindowSize(w, h);
    return true;
}

bool ForwardPointerAndBack(const SDL_Event& e, InputSystem& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Other buttons make no input call but still count as handled.
            if (e.button.button == SDL_BUTTON_LEFT)
                input.PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            input.PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                input.PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            return true;
        case SDL_KEYDOWN:
            // Repeats are refused, so holding the key down gives one BackKey.
            if (e.key.repeat || (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK)) return false;
            input.BackKey();
            return true;
        default: return false;
    }
}

}  // namespace engine
