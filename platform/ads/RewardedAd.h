#pragma once
// A rewarded video of the ad network (stand-in). Made from a unit id, loaded with a
// request, shown once loaded. Its life and its four common events are AdCore's; it adds
// the scripted outcome taken at each load (RewardedOutcome) and two events: failed to
// show and user earned reward, which comes when the countdown of the overlay ends.
//
//   auto ad = platform::RewardedAd::Create(network, unitId);
//   ad->OnAdLoaded = [this] { ... };
//   ad->LoadAd(platform::AdRequest::Builder().Build());
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdCore.h"
#include "platform/ads/AdTypes.h"

namespace platform {

class RewardedAd : public AdCore {
public:
    static std::shared_ptr<RewardedAd> Create(AdNetwork& network, std::string unitId);
    ~RewardedAd() override;

    // Starts loading; the outcome scripted for the next rewarded video is taken now.
    void LoadAd(const AdRequest& request);
    // Shows a loaded ad (a full-screen overlay); does nothing otherwise. A show that
    // cannot happen (scripted, or another ad on screen) reports failed to show.
    void Show();

    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void(const Reward&)> OnUserEarnedReward;

private:
    RewardedAd(AdNetwork& network, std::string unitId) : AdCore(network, "rewarded", std::move(unitId)) {}

    RewardedOutcome outcome_ = RewardedOutcome::Earn;
};

}  // namespace platform
