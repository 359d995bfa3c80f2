#include "game/ads/RewardedPlacement.h"

#include "game/ads/AdUnitIds.h"
#include "game/services/Services.h"
#include "game/services/G.h"
#include "game/services/Toast.h"
#include "platform/ads/AdNetwork.h"

namespace Ads {
namespace {

// How often a loaded video looks again whether the ad in front of it has closed.
constexpr double kWaitForOtherAd = 0.1;

// Wraps a handler so it runs only while the placement lives.
template <typename... Args>
std::function<void(Args...)> While(const std::shared_ptr<RewardedPlacement*>& alive, void (RewardedPlacement::*fn)()) {
    return [weak = std::weak_ptr<RewardedPlacement*>(alive), fn](Args...) {
        if (auto p = weak.lock()) ((**p).*fn)();
    };
}

}  // namespace

RewardedPlacement::RewardedPlacement(Services::Context& services, Config config)
    : services_(services), config_(std::move(config)), alive_(std::make_shared<RewardedPlacement*>(this)) {}

RewardedPlacement::~RewardedPlacement() = default;

void RewardedPlacement::RequestVideo() {
    _rewardedAd = platform::RewardedAd::Create(services_.ads, ChooseRewardedUnitId(services_.spp));
    const platform::AdRequest request = platform::AdRequest::Builder().Build();
    // Assigning replaces any earlier handler: each is attached once.
    _rewardedAd->OnAdLoaded = While<>(alive_, &RewardedPlacement::HandleRewardedAdLoaded);
    _rewardedAd->OnAdFailedToLoad =
        While<const platform::AdError&>(alive_, &RewardedPlacement::HandleRewardedAdFailedToLoad);
    _rewardedAd->OnAdOpening = While<>(alive_, &RewardedPlacement::HandleRewardedAdOpening);
    _rewardedAd->OnAdFailedToShow =
        While<const platform::AdError&>(alive_, &RewardedPlacement::HandleRewardedAdFailedToShow);
    _rewardedAd->OnUserEarnedReward =
        While<const platform::Reward&>(alive_, &RewardedPlacement::HandleUserEarnedReward);
    _rewardedAd->OnAdClosed = While<>(alive_, &RewardedPlacement::HandleRewardedAdClosed);
    _rewardedAd->LoadAd(request);
    if (config_.loading.show) config_.loading.show();
    if (config_.beforeLog) config_.beforeLog();
    Services::G::LogEvent(services_.analytics, config_.requestEvent);
}

void RewardedPlacement::ShowVideo() {
    if (!_rewardedAd || !_rewardedAd->IsLoaded()) return;
    // Another ad on screen (the game-over interstitial) would make this one fail to show,
    // and the reward the player asked for would be lost: it plays once that one closes.
    if (services_.ads.IsShowing()) {
        services_.ads.Later("rewarded-waits", kWaitForOtherAd,
                            [weak = std::weak_ptr<RewardedPlacement*>(alive_), ad = _rewardedAd] {
                                // A newer request of the placement has its own ad on the way.
                                if (auto p = weak.lock(); p && (**p)._rewardedAd == ad) (**p).ShowVideo();
                            });
        return;
    }
    _rewardedAd->Show();
}

void RewardedPlacement::HandleRewardedAdLoaded() {
    if (config_.loading.hide) config_.loading.hide();
    ShowVideo();
}

void RewardedPlacement::HandleRewardedAdFailedToLoad() {
    if (config_.loading.hide) config_.loading.hide();
    Services::Toast::ShowWord(services_.languages, FailKey);
}

void RewardedPlacement::HandleRewardedAdOpening() {
    if (config_.loading.hide) config_.loading.hide();
}

void RewardedPlacement::HandleRewardedAdFailedToShow() {
    if (config_.loading.hide) config_.loading.hide();
    Services::Toast::ShowWord(services_.languages, FailKey);
}

void RewardedPlacement::HandleRewardedAdClosed() {
    const bool shown = !config_.loading.isShown || config_.loading.isShown();
    if ((shown || !config_.closedHidesOnlyWhenShown) && config_.loading.hide) config_.loading.hide();
}

void RewardedPlacement::HandleUserEarnedReward() {
    const bool shown = !config_.loading.isShown || config_.loading.isShown();
    if ((shown || !config_.closedHidesOnlyWhenShown) && config_.loading.hide) config_.loading.hide();
    if (auto reward = config_.reward) reward();
}

}  // namespace Ads
