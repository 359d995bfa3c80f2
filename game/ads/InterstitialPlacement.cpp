/*
 * Each request replaces the held ad with a new one whose loaded handler shows it, provided the
 * placement still exists: that handler holds only a weak pointer to alive_, which expires with the
 * placement.
 */
#include "game/ads/InterstitialPlacement.h"

#include "game/ads/AdUnitIds.h"
#include "game/services/Services.h"

namespace Ads {

InterstitialPlacement::InterstitialPlacement(Services::Context& services, std::function<void()> onShown)
    : services_(services), onShown_(std::move(onShown)), alive_(std::make_shared<InterstitialPlacement*>(this)) {}

InterstitialPlacement::~InterstitialPlacement() = default;

void InterstitialPlacement::RequestInterstitial() {
    _interstitial = platform::InterstitialAd::Create(services_.ads, ChooseInterstitialUnitId(services_.spp));
    _interstitial->LoadAd(platform::AdRequest::Builder().Build());
    _interstitial->OnAdLoaded = [weak = std::weak_ptr<InterstitialPlacement*>(alive_)] {
        if (auto p = weak.lock()) (**p).HandleOnAdLoadedInterstitial();
    };
}

void InterstitialPlacement::HandleOnAdLoadedInterstitial() {
    if (!_interstitial || !_interstitial->IsLoaded()) return;
    _interstitial->Show();
    // The callback is copied to a local first, so it stays intact while running even if it
    // replaces or destroys its owner.
    if (auto fn = onShown_) fn();
}

}  // namespace Ads
