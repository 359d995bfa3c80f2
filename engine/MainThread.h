#pragma once
// Completions from worker threads and platform services are posted here and run on the
// main thread in the task phase of the next frame.
#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> fn);  // thread-safe
    static void Drain();                         // main thread only
    static bool HasPending();
};

}  // namespace engine
