#pragma once
// A rewarded video of the ad network (stand-in). Made from a unit id, loaded with a
// request, shown once loaded. Its six events are plain handlers: assigning one replaces
// the previous handler, so a handler is attached exactly once. Every event arrives on
// the main thread in a later frame, never inside LoadAd or Show.
//
// Held by shared_ptr: an ad whose owner dropped it (a newer request replaced it) still
// delivers its pending events, as the real network does.
//
//   auto ad = platform::RewardedAd::Create(unitId);
//   ad->OnAdLoaded = [this] { ... };
//   ad->LoadAd(platform::AdRequest::Builder().Build());
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"

namespace platform {

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static std::shared_ptr<RewardedAd> Create(std::string unitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    const std::string& unitId() const { return unitId_; }
    // Starts loading; the outcome scripted for the next rewarded video is taken now.
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Shows a loaded ad (a full-screen overlay); does nothing otherwise.
    void Show();

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void(const Reward&)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    // Called by the overlay.
    void OverlayFinished(bool watchedToEnd);

private:
    explicit RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}
    enum class State { New, Loading, Loaded, Failed, Showing, Done };
    void Later(double seconds, std::function<void(RewardedAd&)> fn);

    std::string unitId_;
    State state_ = State::New;
    RewardedOutcome outcome_ = RewardedOutcome::Earn;
    bool rewarded_ = false;
};

}  // namespace platform
