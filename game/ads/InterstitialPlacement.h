#pragma once
// An interstitial placement: RequestInterstitial makes and loads a new ad; the loaded
// handler shows it and runs `onShown` (the owner logs its event there). A failed load
// is silent.
#include <functional>
#include <memory>

#include "platform/ads/InterstitialAd.h"

namespace Services {
struct Context;
}

namespace Ads {

class InterstitialPlacement {
public:
    // `services` (the stored ad ids, the language of the toasts) outlive the placement.
    InterstitialPlacement(Services::Context& services, std::function<void()> onShown);
    ~InterstitialPlacement();
    InterstitialPlacement(const InterstitialPlacement&) = delete;
    InterstitialPlacement& operator=(const InterstitialPlacement&) = delete;

    void RequestInterstitial();
    void HandleOnAdLoadedInterstitial();

    const std::shared_ptr<platform::InterstitialAd>& interstitial() const { return _interstitial; }

private:
    Services::Context& services_;
    std::function<void()> onShown_;
    std::shared_ptr<platform::InterstitialAd> _interstitial;
    std::shared_ptr<InterstitialPlacement*> alive_;
};

}  // namespace Ads
