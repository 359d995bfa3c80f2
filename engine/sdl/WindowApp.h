#pragma once
// The desktop backend: a resizable window showing the portrait canvas letter-boxed,
// the mouse as the finger, Escape (or the Android back key) as the back key, real-time
// frames, SDL_mixer sound (silent without a device).
#include <memory>

#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

class WindowApp {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool audio = true;
        const char* title = "Quorvel";
        int maxFrames = -1;  // stop after this many frames (smoke tests); -1 runs until closed
        const char* screenshotAtEnd = nullptr;
    };
    // Opens the window; false (with a log line) when no display can be had.
    bool Init(const Options& options);
    // Runs frames until the window closes (or maxFrames).
    void Run();
    ~WindowApp();

private:
    void HandleEvents(bool& quit);
    Options options_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
};

}  // namespace engine
