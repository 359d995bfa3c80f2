#pragma once
// An interstitial placement: RequestInterstitial makes and loads a new ad; the loaded
// handler shows it and runs `onShown` (the owner logs its event there). A failed load
// is silent.
#include <functional>
#include <memory>

#include "platform/ads/InterstitialAd.h"

namespace SPP {
class Spp;
}

namespace Ads {

class InterstitialPlacement {
public:
    // `store` holds the ad ids; it outlives the placement.
    InterstitialPlacement(SPP::Spp& store, std::function<void()> onShown);
    ~InterstitialPlacement();
    InterstitialPlacement(const InterstitialPlacement&) = delete;
    InterstitialPlacement& operator=(const InterstitialPlacement&) = delete;

    void RequestInterstitial();
    void HandleOnAdLoadedInterstitial();

    const std::shared_ptr<platform::InterstitialAd>& interstitial() const { return _interstitial; }

private:
    SPP::Spp& store_;
    std::function<void()> onShown_;
    std::shared_ptr<platform::InterstitialAd> _interstitial;
    std::shared_ptr<InterstitialPlacement*> alive_;
};

}  // namespace Ads
