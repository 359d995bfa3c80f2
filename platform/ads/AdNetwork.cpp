/*
 * Keeps what the simulated ads share: the scripted reward outcome, the overlay on screen and the
 * event log. Ads schedule their delayed steps and open their overlays through it. showing_ tracks
 * the latest overlay, and its open() flag decides whether it still counts.
 */
#include "platform/ads/AdNetwork.h"

#include <utility>

#include "engine/Log.h"

namespace platform {

void AdNetwork::Initialize(const std::string& appId, std::function<void()> onComplete) {
    initialized_ = true;
    appId_ = appId;
    Note("initialized");
    engine::Log::Write("Ad network initialised");
    if (onComplete) Later("ads-init", 0, std::move(onComplete));
}

RewardedOutcome AdNetwork::TakeRewardedOutcome() {
    const RewardedOutcome out = next_.value_or(fallback_);
    next_.reset();
    return out;
}

AdOverlay* AdNetwork::Showing() const {
    AdOverlay* overlay = showing_.Get();
    return overlay != nullptr && overlay->open() ? overlay : nullptr;
}

void AdNetwork::CloseShowing() {
    if (auto* o = Showing()) o->Close();
}

AdOverlay& AdNetwork::OpenOverlay(AdOverlay::Spec spec) {
    // Runs the old overlay's onFinished before the new overlay is built.
    CloseShowing();
    AdOverlay& overlay = AdOverlay::Open(words_, std::move(spec));
    showing_ = overlay;
    return overlay;
}

void AdNetwork::Later(const std::string& prefix, double seconds, std::function<void()> fn) {
    RunLater(host_, alive_, prefix, seconds, std::move(fn));
}

std::vector<std::string> AdNetwork::TakeEvents() { return std::exchange(events_, {}); }

void AdNetwork::Note(const std::string& event) {
    // Bounds the log when nobody takes the events: at 501 entries the oldest 250 go, which leaves
    // 252 after the push.
    if (events_.size() > 500) events_.erase(events_.begin(), events_.begin() + 250);
    events_.push_back(event);
}

}  // namespace platform
