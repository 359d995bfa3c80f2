#include "engine/sdl/WindowApp.h"

#include <algorithm>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"

namespace engine {

bool WindowApp::Init(const Options& options) {
    options_ = options;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    renderer_ = SdlRenderer::Create(options.width, options.height, true, options.title);
    if (!renderer_) return false;
    Log::Write(std::string("renderer: ") + renderer_->rendererName());
    if (options.audio) {
        audio_ = SdlAudio::Open();
        Audio::SetBackend(audio_.get());
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(renderer_->window(), &w, &h);
    Canvas::SetWindowSize(w, h);
    return true;
}

WindowApp::~WindowApp() {
    Audio::SetBackend(nullptr);
    audio_.reset();
    renderer_.reset();
}

void WindowApp::HandleEvents(bool& quit) {
    SDL_Event e;
    InputSystem& input = World::Get().input();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Canvas::SetWindowSize(e.window.data1, e.window.data2);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                input.PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_TEXTINPUT:
                if (auto* field = InputField::Focused()) field->Append(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) input.BackKey();
                if (auto* field = InputField::Focused()) {
                    if (e.key.keysym.sym == SDLK_BACKSPACE) field->Backspace();
                    if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) field->Submit();
                }
                break;
            default: break;
        }
    }
}

void WindowApp::Run() {
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool quit = false;
    int frames = 0;
    while (!quit) {
        HandleEvents(quit);
        const Uint64 now = SDL_GetPerformanceCounter();
        // Long stalls (a dragged window) count as one slow frame, not a jump in time.
        const double dt = std::clamp(static_cast<double>(now - last) / freq, 0.0005, 0.1);
        last = now;
        World::Get().Step(dt);
        // The on-screen keyboard (or IME) is up exactly while a field has focus.
        if ((InputField::Focused() != nullptr) != (SDL_IsTextInputActive() == SDL_TRUE)) {
            if (InputField::Focused()) SDL_StartTextInput();
            else SDL_StopTextInput();
        }
        // Mouse coordinates are in window units; the renderer may have more pixels.
        renderer_->Draw(World::Get().BuildDrawList());
        if (options_.screenshotAtEnd && options_.maxFrames >= 0 && frames + 1 >= options_.maxFrames)
            renderer_->SaveScreenshot(options_.screenshotAtEnd);
        renderer_->Present();
        if (options_.maxFrames >= 0 && ++frames >= options_.maxFrames) break;
    }
    Http::Shutdown();
}

}  // namespace engine
