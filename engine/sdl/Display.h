#pragma once
// Opening what a backend with a window shows and plays through: the window and its
// renderer, the sound when asked for, and the canvas sized to the window.
#include <memory>

#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

// False (with a log line) when no window can be had; the sound may be missing (silent).
bool OpenDisplay(int width, int height, const char* title, bool withSound, std::unique_ptr<SdlRenderer>& renderer,
                 std::unique_ptr<SdlAudio>& audio);

}  // namespace engine
