#pragma once
// What the runner's commands run frames on: the headless backend (a virtual clock stepped
// as fast as the CPU allows) or the window (real frames, each drawn and shown). Commands
// that let time pass (a drag, a tap, a wait) go through the current host, so a script
// drives the window program exactly as it drives the headless runner.
#include <string>

namespace engine {

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // Runs whole frames (in the window: drawn and presented, at real time).
    virtual void StepFrames(int frames) = 0;
    // Runs frames until `seconds` have passed: game time headless, real time in the window.
    virtual void Wait(double seconds) = 0;
    // Saves what the current frame shows as PNG (missing parent folders are made).
    virtual bool Screenshot(const std::string& path, std::string* error) = 0;
    // True when frames follow the real clock: waiting for the network then runs frames
    // (the window keeps drawing) instead of holding the virtual clock still.
    virtual bool RealTime() const = 0;
    // True once the program is closing (the window was closed): a script stops there.
    virtual bool Closing() const { return false; }

    // The host of this process; nullptr when none is set (unit tests step the world).
    static ScriptHost* Current();
    static void SetCurrent(ScriptHost* host);
};

// Runs `frames` frames on the current host, or world steps of 1/60 s without one.
void StepFrames(int frames);

}  // namespace engine
