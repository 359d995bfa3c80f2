#pragma once
// The wall clock ("now" for dated records). Injectable so tests can jump days ahead.
#include <chrono>
#include <ctime>

namespace engine {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static TimePoint Now();
    // Fixes "now" at `t`; it then advances only with game time (AdvanceFake) or another SetFake.
    static void SetFake(TimePoint t);
    static void AdvanceFake(double seconds);
    static void UseReal();
    static bool IsFake();
    // Local broken-down time of `t` (localtime_r).
    static std::tm Local(TimePoint t);
};

}  // namespace engine
