/*
 * Makes interstitials that load when the network has fill and hand AdCore an unrewarded overlay
 * spec to show. The fill is read inside the closure given to StartLoad, so it counts when that
 * closure runs.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdNetwork.h"

namespace platform {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(AdNetwork& network, std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(network, std::move(unitId)));
}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    StartLoad([this] { return network().interstitialFill(); });
}

void InterstitialAd::Show() {
    if (network().IsShowing()) return;
    AdOverlay::Spec spec;
    spec.rewarded = false;
    spec.countdown = network().timing().interstitial;
    spec.autoCloseAfter = 0;
    StartShow(std::move(spec));
}

}  // namespace platform
