/*
 * Callbacks posted from any thread wait in a locked queue until Drain runs them in posting order.
 */
#include "engine/MainThread.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::deque<std::function<void()>>& Queue() {
    static std::deque<std::function<void()>> q;
    return q;
}
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    Queue().push_back(std::move(fn));
}

void MainThread::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        // Callbacks run after the lock is released, so one may call Post; its new entry waits for
        // the next Drain.
        batch.swap(Queue());
    }
    for (auto& fn : batch) fn();
}

bool MainThread::HasPending() {
    std::lock_guard lock(g_mutex);
    return !Queue().empty();
}

}  // namespace engine
