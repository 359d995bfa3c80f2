/*
 * Runs a rewarded video from one outcome, drawn at load and kept in outcome_ until Show reads it:
 * it decides whether the load succeeds, whether the show is refused and whether the overlay closes
 * early. Show builds the overlay spec, and the reward fires from its countdown callback.
 */
#include "platform/ads/RewardedAd.h"

#include <algorithm>

#include "platform/ads/AdNetwork.h"

namespace platform {

std::shared_ptr<RewardedAd> RewardedAd::Create(AdNetwork& network, std::string unitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(network, std::move(unitId)));
}

RewardedAd::~RewardedAd() = default;

void RewardedAd::LoadAd(const AdRequest& /*request*/) {
    StartLoad([this] {
        outcome_ = network().TakeRewardedOutcome();
        return outcome_ != RewardedOutcome::LoadFail;
    });
}

void RewardedAd::Show() {
    if (!IsLoaded()) return;
    if (outcome_ == RewardedOutcome::ShowFail || network().IsShowing()) {
        RefuseShow();
        Later(0, [this] {
            Note("failed-to-show");
            Fire(OnAdFailedToShow, AdError{1, "The ad could not be shown"});
        });
        return;
    }
    const auto& timing = network().timing();
    AdOverlay::Spec spec;
    spec.rewarded = true;
    spec.countdown = timing.watch;
    spec.autoCloseAfter = timing.afterReward;
    // Capped at half the watch time, so an early close comes before the reward: closeEarly 5 with
    // watch 6 closes at 3.
    if (outcome_ == RewardedOutcome::Close) spec.closeEarlyAt = std::min(timing.closeEarly, timing.watch * 0.5);
    // The overlay keeps the ad alive through its close, not through the reward.
    std::weak_ptr<RewardedAd> weak = std::static_pointer_cast<RewardedAd>(shared_from_this());
    spec.onCountdownDone = [weak] {
        if (auto ad = weak.lock()) {
            ad->Note("earned");
            Fire(ad->OnUserEarnedReward, Reward{});
        }
    };
    StartShow(std::move(spec));
}

}  // namespace platform
