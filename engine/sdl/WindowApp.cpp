#include "engine/sdl/WindowApp.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/sdl/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"

namespace engine {
namespace {
// Frames are paced to about 60 a second when the renderer does not wait for the
// display (software or offscreen drawing), so the game never spins a core for nothing.
constexpr double kFrameSeconds = 1.0 / 60.0;
// While paused the window only answers its events, a few times a second.
constexpr Uint32 kPausedPollMs = 50;

double Seconds(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

bool WindowApp::Init(const Options& options) {
    options_ = options;
#if defined(__GLIBC__)
    // glibc raises its mmap threshold to the size of the largest block freed so far: once
    // an atlas page's decoded pixels (megabytes) are let go, every later block up to
    // that size comes from the heap and stays resident after it is freed. A fixed
    // threshold keeps large blocks mapped on their own and returned when freed (about
    // 8 MiB less resident at the first frame and over a session).
    // Set before the window starts any thread (the page decoders, llvmpipe's).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // NOLINT(concurrency-mt-unsafe)
#endif
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (!OpenDisplay(options.width, options.height, options.title, options.audio, renderer_, audio_,
                     options.firstPages))
        return false;
    Shell::SetBackend(&shell_);
    last_ = SDL_GetPerformanceCounter();
    return true;
}

WindowApp::~WindowApp() {
    if (ScriptHost::Current() == this) ScriptHost::SetCurrent(nullptr);
    Audio::SetBackend(nullptr);
    if (Shell::backend() == &shell_) Shell::SetBackend(nullptr);
    audio_.reset();
    renderer_.reset();
}

void WindowApp::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (audio_) audio_->SetPaused(paused);
    // The time spent away is not game time: the next step starts from now.
    last_ = SDL_GetPerformanceCounter();
    Log::Write(paused ? "paused (window in the background)" : "resumed");
}

void WindowApp::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: Canvas::SetWindowSize(e.data1, e.data2); break;
        // An uncovered window may have lost its picture: the next frame draws it again.
        case SDL_WINDOWEVENT_EXPOSED: renderer_->Invalidate(); break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        default: break;
    }
    if (!options_.pauseInBackground) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(false); break;
        case SDL_WINDOWEVENT_RESTORED:
            // Restored but not (yet) focused stays paused until the focus comes.
            if (SDL_GetWindowFlags(renderer_->window()) & SDL_WINDOW_INPUT_FOCUS) SetPaused(false);
            break;
        default: break;
    }
}

void WindowApp::HandleEvents() {
    SDL_Event e;
    InputSystem& input = World::Get().input();
    while (SDL_PollEvent(&e)) {
        if (ForwardPointerAndBack(e, input)) continue;
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
            case SDL_TEXTINPUT:
                if (auto* field = InputField::Focused()) field->Append(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (auto* field = InputField::Focused()) {
                    if (e.key.keysym.sym == SDLK_BACKSPACE) field->Backspace();
                    if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) field->Submit();
                }
                break;
            default: break;
        }
    }
}

bool WindowApp::Frame() {
    if (quit_) return false;
    const Uint64 begin = SDL_GetPerformanceCounter();
    HandleEvents();
    if (quit_) return false;
    if (paused_) {
        // The picture stays as it was (drawn again for a window that is uncovered);
        // nothing moves, nothing is heard.
        if (!minimised_ && renderer_->DrawIfChanged(World::Get().BuildDrawList())) Present();
        SDL_Delay(kPausedPollMs);
        return true;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    // Long stalls (a dragged window) count as one slow frame, not a jump in time.
    const double dt = std::clamp(Seconds(last_, now), 0.0005, 0.1);
    last_ = now;
    World::Get().Step(dt);
    // The on-screen keyboard (or IME) is up exactly while a field has focus.
    if ((InputField::Focused() != nullptr) != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (InputField::Focused()) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    ++frames_;
    // A frame that would draw the picture already on screen draws and presents nothing.
    if (options_.screenshotAtEnd && options_.maxFrames >= 0 && frames_ >= options_.maxFrames) {
        renderer_->Draw(World::Get().BuildDrawList());
        renderer_->SaveScreenshot(options_.screenshotAtEnd);
        Present();
    } else if (renderer_->DrawIfChanged(World::Get().BuildDrawList())) {
        Present();
    }
    const double spent = Seconds(begin, SDL_GetPerformanceCounter());
    if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
    return !(options_.maxFrames >= 0 && frames_ >= options_.maxFrames);
}

void WindowApp::Present() {
    renderer_->Present();
    ++presents_;
}

void WindowApp::Run() {
    while (Frame()) {
    }
    Http::Shutdown();
}

void WindowApp::StepFrames(int frames) {
    for (int i = 0; i < frames && Frame(); ++i) {
    }
}

void WindowApp::Wait(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    while (Seconds(start, SDL_GetPerformanceCounter()) < seconds && Frame()) {
    }
}

bool WindowApp::Screenshot(const std::string& path, std::string* error) {
    // The frame as the window shows it now (drawn again, so a shot right after a
    // command sees what the command changed).
    renderer_->Draw(World::Get().BuildDrawList());
    const bool ok = renderer_->SaveScreenshot(path);
    Present();
    if (!ok && error) *error = std::string("cannot write ") + path + ": " + SDL_GetError();
    return ok;
}

}  // namespace engine
