/*
 * Polls a condition between world steps, giving up after 5000 rounds.
 */
#include "support/RunUntil.h"

#include <chrono>
#include <thread>

#include "engine/World.h"

namespace testsupport {

bool RunUntil(const std::function<bool()>& done, double frameSeconds) {
    for (int i = 0; i < 5000; ++i) {
        if (done()) return true;
        engine::World::Get().Step(frameSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last round's step and sleep may have met the condition.
    return done();
}

}  // namespace testsupport
