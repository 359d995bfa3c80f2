#pragma once
// Wall-clock source for the tournament schedule; tests inject a manual one.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace quorvel::server {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch.
    virtual std::int64_t NowSeconds() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t NowSeconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t now) : now_(now) {}
    std::int64_t NowSeconds() const override { return now_.load(); }
    void Set(std::int64_t now) { now_.store(now); }
    void Advance(std::int64_t seconds) { now_.fetch_add(seconds); }

private:
    std::atomic<std::int64_t> now_;
};

}  // namespace quorvel::server
