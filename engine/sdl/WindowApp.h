#pragma once
// The desktop backend: a resizable window showing the portrait canvas letter-boxed,
// the mouse as the finger, Escape (or the Android back key) as the back key, real-time
// frames, SDL_mixer sound (silent without a device). While the window has lost the
// focus or is minimised the game's clock and its sound stand still, as a phone pauses
// an app in the background.
//
// It is also a ScriptHost: `quorvel --script` runs the runner's commands on real frames.
#include <memory>
#include <string>
#include <vector>

#include "engine/ScriptHost.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlShell.h"

namespace engine {

class WindowApp final : public ScriptHost {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool audio = true;
        const char* title = "Quorvel";
        int maxFrames = -1;  // stop after this many frames (smoke tests); -1 runs until closed
        const char* screenshotAtEnd = nullptr;
        bool pauseInBackground = true;  // focus lost or minimised stops the clock and the sound
        // Atlas pages the first screen draws ("Atlas/ui"): decoded while the window opens.
        std::vector<std::string> firstPages;
    };
    WindowApp() = default;
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;
    ~WindowApp() override;

    // Opens the window; false (with a log line) when no display can be had.
    bool Init(const Options& options);
    // Runs frames until the window closes (or maxFrames).
    void Run();
    // One frame: events, a step of the world by the real time since the last frame
    // (none while paused), drawing. False once the window is closing.
    bool Frame();

    // Paused: the world's clock and the sound stand still until resumed.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Frames presented so far: a frame whose picture equals the one shown presents none.
    int presents() const { return presents_; }

    // ScriptHost
    void StepFrames(int frames) override;
    void Wait(double seconds) override;
    bool Screenshot(const std::string& path, std::string* error) override;
    bool RealTime() const override { return true; }
    bool Closing() const override { return quit_; }

private:
    void HandleEvents();
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void Present();
    Options options_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    SdlShell shell_;   // the desktop's clipboard and browser, while the window is up
    Uint64 last_ = 0;  // performance counter at the last step
    bool quit_ = false;
    bool paused_ = false;
    bool minimised_ = false;
    int frames_ = 0;
    int presents_ = 0;
};

}  // namespace engine
