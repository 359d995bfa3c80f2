#include "platform/ads/RewardedAd.h"

#include <algorithm>

#include "engine/Log.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"
#include "platform/system/ServiceHost.h"

namespace platform {
namespace {
// Copies the handler first: it may replace itself or drop the last reference to the ad.
template <typename Fn, typename... Args>
void Fire(const Fn& handler, Args&&... args) {
    if (auto copy = handler) copy(std::forward<Args>(args)...);
}
}  // namespace

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(unitId)));
}

RewardedAd::~RewardedAd() = default;

void RewardedAd::Later(double seconds, std::function<void(RewardedAd&)> fn) {
    ServiceHost& host = ServiceHost::Get();
    // The pending event keeps the ad alive, so a replaced ad still reports.
    host.Invoke(host.UniqueName("rewarded"), seconds, [self = shared_from_this(), fn = std::move(fn)] { fn(*self); });
}

void RewardedAd::LoadAd(const AdRequest& /*request*/) {
    if (state_ == State::Loading || state_ == State::Showing) return;
    state_ = State::Loading;
    outcome_ = AdNetwork::TakeRewardedOutcome();
    rewarded_ = false;
    AdNetwork::Note("rewarded load");
    Later(AdNetwork::timing().load, [](RewardedAd& ad) {
        if (ad.outcome_ == RewardedOutcome::LoadFail) {
            ad.state_ = State::Failed;
            AdNetwork::Note("rewarded failed-to-load");
            Fire(ad.OnAdFailedToLoad, AdError{3, "No fill"});
            return;
        }
        ad.state_ = State::Loaded;
        AdNetwork::Note("rewarded loaded");
        Fire(ad.OnAdLoaded);
    });
}

void RewardedAd::Show() {
    if (state_ != State::Loaded) return;
    if (outcome_ == RewardedOutcome::ShowFail || AdNetwork::IsShowing()) {
        state_ = State::Failed;
        Later(0, [](RewardedAd& ad) {
            AdNetwork::Note("rewarded failed-to-show");
            Fire(ad.OnAdFailedToShow, AdError{1, "The ad could not be shown"});
        });
        return;
    }
    state_ = State::Showing;
    AdNetwork::Note("rewarded opening");
    Later(0, [](RewardedAd& ad) { Fire(ad.OnAdOpening); });

    const auto& timing = AdNetwork::timing();
    AdOverlay::Spec spec;
    spec.rewarded = true;
    spec.countdown = timing.watch;
    spec.autoCloseAfter = timing.afterReward;
    if (outcome_ == RewardedOutcome::Close) spec.closeEarlyAt = std::min(timing.closeEarly, timing.watch * 0.5);
    std::weak_ptr<RewardedAd> weak = weak_from_this();
    spec.onCountdownDone = [weak] {
        if (auto ad = weak.lock()) {
            ad->rewarded_ = true;
            AdNetwork::Note("rewarded earned");
            Fire(ad->OnUserEarnedReward, Reward{});
        }
    };
    // The overlay keeps the ad alive until it is closed.
    spec.onFinished = [self = shared_from_this()](bool watchedToEnd) { self->OverlayFinished(watchedToEnd); };
    AdOverlay::Open(std::move(spec));
}

void RewardedAd::OverlayFinished(bool /*watchedToEnd*/) {
    if (state_ != State::Showing) return;
    state_ = State::Done;
    AdNetwork::Note("rewarded closed");
    Fire(OnAdClosed);
}

}  // namespace platform
