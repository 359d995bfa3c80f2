#pragma once
// The headless backend: a virtual clock stepped by a fixed frame as fast as the CPU
// allows, scripted input, and offscreen rendering (SDL's offscreen driver) on demand.
#include <memory>
#include <string>

#include "engine/sdl/SdlRenderer.h"

namespace engine {

class HeadlessApp {
public:
    explicit HeadlessApp(int width = 540, int height = 960, double frameSeconds = 1.0 / 60.0);
    ~HeadlessApp();

    void StepFrames(int frames);
    // Steps whole frames until `seconds` of game time have passed (rounded to frames).
    void Wait(double seconds);
    double frameSeconds() const { return frame_; }
    // Draws the current frame offscreen and writes it as PNG.
    bool Screenshot(const std::string& path, std::string* error = nullptr);

private:
    int width_, height_;
    double frame_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
