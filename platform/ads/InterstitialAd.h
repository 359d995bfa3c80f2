#pragma once
// An interstitial of the ad network (stand-in): made from a unit id, loaded with a
// request, shown once loaded as a full-screen overlay that the user closes (or that
// closes itself after a few seconds). Its life and events are AdCore's; a load fails
// while the network has no fill, and a show while another ad is on screen is ignored.
#include <memory>
#include <string>

#include "platform/ads/AdCore.h"
#include "platform/ads/AdTypes.h"

namespace platform {

class InterstitialAd : public AdCore {
public:
    static std::shared_ptr<InterstitialAd> Create(AdNetwork& network, std::string unitId);
    ~InterstitialAd() override;

    void LoadAd(const AdRequest& request);
    void Show();

private:
    InterstitialAd(AdNetwork& network, std::string unitId) : AdCore(network, "interstitial", std::move(unitId)) {}
};

}  // namespace platform
