#pragma once
// Token buckets by key (a tournament id or a peer address). A key gets `burst`
// requests at once and `perMinute` more each minute after that.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quorvel::server {

class RateLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // perMinute of 0 turns the limit off.
    RateLimiter(double perMinute, double burst, std::size_t maxKeys = 200'000);

    bool Allow(const std::string& key) { return Allow(key, std::chrono::steady_clock::now()); }
    bool Allow(const std::string& key, TimePoint now);
    std::size_t KeyCount() const;

private:
    struct Bucket {
        double tokens = 0;
        TimePoint last;
    };
    void Prune(TimePoint now);

    double perSecond_;
    double burst_;
    std::size_t maxKeys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace quorvel::server
