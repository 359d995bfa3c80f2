/*
 * Answers "now" from one optional override shared by the process: while it holds a time, that is
 * returned, otherwise the system clock.
 */
#include "engine/Clock.h"

#include <optional>

namespace engine {
namespace {
std::optional<WallClock::TimePoint>& Fake() {
    static std::optional<WallClock::TimePoint> fake;
    return fake;
}
}  // namespace

WallClock::TimePoint WallClock::Now() { return Fake() ? *Fake() : std::chrono::system_clock::now(); }

void WallClock::SetFake(TimePoint t) { Fake() = t; }

void WallClock::AdvanceFake(double seconds) {
    // On real time this does nothing; on a fake, fractions below one system_clock tick are cut off
    // at each call.
    if (Fake()) {
        *Fake() +=
            std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    }
}

void WallClock::UseReal() { Fake().reset(); }

bool WallClock::IsFake() { return Fake().has_value(); }

std::tm WallClock::Local(TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm out{};
    localtime_r(&tt, &out);
    return out;
}

}  // namespace engine
