#include "engine/sdl/Display.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/sdl/TtfTextMeasure.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool OpenDisplay(int width, int height, const char* title, bool withSound, std::unique_ptr<SdlRenderer>& renderer,
                 std::unique_ptr<SdlAudio>& audio) {
    renderer = SdlRenderer::Create(width, height, true, title);
    if (!renderer) return false;
    TtfTextMeasure::Install();
    Log::Write(std::string("renderer: ") + renderer->rendererName());
    if (withSound) {
        audio = SdlAudio::Open();
        Audio::SetBackend(audio.get());
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(renderer->window(), &w, &h);
    Canvas::SetWindowSize(w, h);
    return true;
}

}  // namespace engine
