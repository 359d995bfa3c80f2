/*
 * Admits or refuses a request by spending one token from its key's bucket. Buckets refill only
 * when looked at, from the time passed since their last use, so no timer runs. One mutex guards
 * the map, and Prune relies on Allow already holding it.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace quorvel::server {

RateLimiter::RateLimiter(double perMinute, double burst, std::size_t maxKeys)
    : perSecond_(perMinute / 60.0), burst_(burst), maxKeys_(maxKeys) {}

bool RateLimiter::Allow(const std::string& key, TimePoint now) {
    if (perSecond_ <= 0) return true;
    const std::lock_guard lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) Prune(now);
        // Still full of active keys: refuse rather than grow without bound.
        if (buckets_.size() >= maxKeys_) return false;
        it = buckets_.emplace(key, Bucket{burst_, now}).first;
    }
    Bucket& bucket = it->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
    // At 120 per minute perSecond_ is 2, so half a second adds one token, up to burst_.
    bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, elapsed) * perSecond_);
    bucket.last = now;
    // A refusal still stores the fraction refilled so far, which must stay because last has moved
    // on.
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::Prune(TimePoint now) {
    // A bucket that has refilled completely behaves exactly like a missing one.
    std::erase_if(buckets_, [&](const auto& item) {
        const double elapsed = std::chrono::duration<double>(now - item.second.last).count();
        return item.second.tokens + elapsed * perSecond_ >= burst_;
    });
}

std::size_t RateLimiter::KeyCount() const {
    const std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace quorvel::server
