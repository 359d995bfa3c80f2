#include "engine/sdl/HeadlessApp.h"

#include <cmath>
#include <cstdlib>

#include "engine/Audio.h"
#include "engine/Http.h"
#include "engine/World.h"
#include "engine/sdl/TtfTextMeasure.h"
#include "engine/ui/Canvas.h"

namespace engine {

HeadlessApp::HeadlessApp(int width, int height, double frameSeconds)
    : width_(width), height_(height), frame_(frameSeconds) {
    Canvas::SetWindowSize(width, height);
    Audio::SetBackend(nullptr);  // plays are recorded, nothing is heard
    // Labels fit their boxes as they will when drawn, screenshot or not.
    TtfTextMeasure::Install();
}

HeadlessApp::~HeadlessApp() {
    if (ScriptHost::Current() == this) ScriptHost::SetCurrent(nullptr);
    renderer_.reset();
    Http::Shutdown();
}

void HeadlessApp::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) World::Get().Step(frame_);
}

void HeadlessApp::Wait(double seconds) { StepFrames(static_cast<int>(std::lround(seconds / frame_))); }

bool HeadlessApp::Screenshot(const std::string& path, std::string* error) {
    if (!renderer_) {
        // No X server needed: SDL's offscreen driver, unless the caller chose one (the
        // environment wins over a hint). A hint, not setenv: HTTP workers may be running.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        renderer_ = SdlRenderer::Create(width_, height_, false, "Quorvel (headless)");
        if (!renderer_) {
            if (error) *error = std::string("no renderer: ") + SDL_GetError();
            return false;
        }
    }
    renderer_->Draw(World::Get().BuildDrawList());
    const bool ok = renderer_->SaveScreenshot(path);
    if (!ok && error) *error = std::string("cannot write ") + path + ": " + SDL_GetError();
    return ok;
}

}  // namespace engine
