#pragma once
// Game time, advanced by the backend one frame at a time.
#include <cstdint>

namespace engine {

class Time {
public:
    static double time();      // seconds of game time at the current frame
    static float deltaTime();  // seconds since the previous frame
    static std::int64_t frameCount();
};

}  // namespace engine
