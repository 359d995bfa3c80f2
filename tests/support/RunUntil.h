#pragma once
// Steps the world until a condition holds, for work that takes real time (an HTTP
// exchange on loopback): one frame of `frameSeconds` game time, then 1 ms of sleep.
#include <functional>

namespace testsupport {

// True once `done` holds; false when it still does not after about five seconds.
// A frame of 0 s lets completions and their tasks run while no game time passes.
bool RunUntil(const std::function<bool()>& done, double frameSeconds = 0);

}  // namespace testsupport
