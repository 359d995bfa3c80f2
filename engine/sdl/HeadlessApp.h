#pragma once
// The headless backend: a virtual clock stepped by a fixed frame as fast as the CPU
// allows, scripted input, and offscreen rendering (SDL's offscreen driver) on demand.
#include <memory>
#include <string>

#include "engine/ScriptHost.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

class HeadlessApp final : public ScriptHost {
public:
    explicit HeadlessApp(int width = 540, int height = 960, double frameSeconds = 1.0 / 60.0);
    ~HeadlessApp() override;
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    void StepFrames(int frames) override;
    // Steps whole frames until `seconds` of game time have passed (rounded to frames).
    void Wait(double seconds) override;
    double frameSeconds() const { return frame_; }
    // Draws the current frame offscreen and writes it as PNG.
    bool Screenshot(const std::string& path, std::string* error = nullptr) override;
    bool RealTime() const override { return false; }

private:
    int width_, height_;
    double frame_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
