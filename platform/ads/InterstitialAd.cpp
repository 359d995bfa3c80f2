/*
 * Supplies the interstitial's own load test and overlay settings, and leaves the load and show
 * sequence to AdCore.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdNetwork.h"

namespace platform {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    StartLoad([] { return AdNetwork::interstitialFill(); });
}

void InterstitialAd::Show() {
    if (AdNetwork::IsShowing()) return;
    AdOverlay::Spec spec;
    spec.rewarded = false;
    spec.countdown = AdNetwork::timing().interstitial;
    // No pause after the countdown: the overlay closes in the update that reaches zero.
    spec.autoCloseAfter = 0;
    StartShow(std::move(spec));
}

}  // namespace platform
