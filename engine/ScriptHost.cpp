/*
 * Holds a plain pointer to the current host, which it never deletes, and looks it up on each
 * StepFrames call to choose who advances time.
 */
#include "engine/ScriptHost.h"

#include "engine/World.h"

namespace engine {
namespace {
ScriptHost*& CurrentRef() {
    static ScriptHost* host = nullptr;
    return host;
}
}  // namespace

ScriptHost* ScriptHost::Current() { return CurrentRef(); }
void ScriptHost::SetCurrent(ScriptHost* host) { CurrentRef() = host; }

void StepFrames(int frames) {
    if (ScriptHost* host = ScriptHost::Current()) return host->StepFrames(frames);
    for (int i = 0; i < frames; ++i) World::Get().Step(1.0 / 60.0);
}

}  // namespace engine
