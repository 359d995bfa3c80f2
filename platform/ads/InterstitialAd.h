#pragma once
// An interstitial of the ad network (stand-in): made from a unit id, loaded with a
// request, shown once loaded as a full-screen overlay that the user closes (or that
// closes itself after a few seconds). Events arrive on the main thread in a later frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"

namespace platform {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    const std::string& unitId() const { return unitId_; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    void Show();

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;

    void OverlayFinished();

private:
    explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}
    enum class State { New, Loading, Loaded, Failed, Showing, Done };
    void Later(double seconds, std::function<void(InterstitialAd&)> fn);

    std::string unitId_;
    State state_ = State::New;
};

}  // namespace platform
