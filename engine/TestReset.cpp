#include "engine/TestReset.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/MainThread.h"
#include "engine/World.h"

namespace engine {
namespace {

struct NamedReset {
    std::string name;
    std::function<void()> reset;
};

// A service may be touched first on a worker thread (an exchange's completion).
std::mutex& ResetsLock() {
    static std::mutex lock;
    return lock;
}

std::vector<NamedReset>& Resets() {
    static std::vector<NamedReset> resets;
    return resets;
}

// The reset at `index`, or none past the end.
std::function<void()> ResetAt(std::size_t index) {
    std::lock_guard guard(ResetsLock());
    return index < Resets().size() ? Resets()[index].reset : std::function<void()>{};
}

}  // namespace

void RegisterTestReset(const std::string& name, std::function<void()> reset) {
    std::lock_guard guard(ResetsLock());
    auto& resets = Resets();
    for (const NamedReset& known : resets)
        if (known.name == name) return;
    resets.push_back({name, std::move(reset)});
}

void ResetProcessForTests() {
    MainThread::Drain();
    World::Reset();
    WallClock::UseReal();
    // A reset may register another service on the way: walk by index.
    for (std::size_t i = 0;; ++i) {
        const std::function<void()> reset = ResetAt(i);
        if (!reset) break;
        reset();
    }
}

}  // namespace engine
