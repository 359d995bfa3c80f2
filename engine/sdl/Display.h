#pragma once
// Opening what a backend with a window shows and plays through: the window and its
// renderer, the sound when asked for, and the canvas sized to the window.
#include <SDL2/SDL_events.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

class InputSystem;

// False (with a log line) when no window can be had; the sound may be missing (silent).
// `firstPages` are decoded while the window opens (SdlRenderer::Create).
bool OpenDisplay(int width, int height, const char* title, bool withSound, std::unique_ptr<SdlRenderer>& renderer,
                 std::unique_ptr<SdlAudio>& audio, const std::vector<std::string>& firstPages = {});

// Hands the left mouse button and the mouse's moves (a finger arrives as the mouse: SDL
// turns touches into mouse events) and the back key (Escape, or the phone's back) to the
// engine's input. True when `e` was one of those and needs nothing more.
bool ForwardPointerAndBack(const SDL_Event& e, InputSystem& input);

}  // namespace engine
