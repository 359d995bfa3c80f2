#pragma once
// The test reset of what the process holds outside the world. The game's services are not
// kept here: one service set makes them and hands them down (game/services/Services.h,
// docs/architecture.md), and a test makes a new set. What still holds state of its own
// (a hook set on the store) registers its test reset with `RegisterTestReset` the first time
// it holds anything; `ResetProcessForTests()` tears the world down and runs them all, so a
// test fixture calls one reset instead of knowing every holder.
#include <functional>
#include <string>

namespace engine {

// Adds a reset run by ResetProcessForTests; a second registration under the same name
// is ignored, so an accessor may register on every first use.
void RegisterTestReset(const std::string& name, std::function<void()> reset);
// Drains the main-thread queue, tears the world down (its persistent objects go), puts
// the wall clock back to the real one, then runs every registered reset in the order of
// registration. Storage itself is not touched (it belongs to whoever opened it).
void ResetProcessForTests();

}  // namespace engine
