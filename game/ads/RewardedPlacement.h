#pragma once
// The mechanics of one rewarded-video placement: request (choose the unit id, make the
// ad, attach its six handlers, load, show the loading dialog, log the event), show once
// loaded, and the handlers. Only the user-earned-reward event grants, through `reward`.
// The owner (GameManager, MenuManager, DailyReward) keeps one per placement:
//
//   Ads::RewardedPlacement _continuePlacement{{
//       .loading = Ads::LoadingDialog::Of(dialogLoadingAd),
//       .requestEvent = Services::AnalyticsEvents::Continue_Video,
//       .reward = [this] { OnContinueReward(); }}};
//   void RequestVideoContinue() { _continuePlacement.RequestVideo(); }
//
// Handlers that arrive after the placement is gone (its owner destroyed) do nothing.
#include <functional>
#include <memory>

#include "game/ads/LoadingDialog.h"
#include "game/services/AnalyticsEvents.h"
#include "platform/ads/RewardedAd.h"

namespace Services {
struct Context;
}

namespace Ads {

class RewardedPlacement {
public:
    struct Config {
        LoadingDialog loading;
        Services::AnalyticsEvents requestEvent = Services::AnalyticsEvents::Continue_Video;
        std::function<void()> reward;
        // Runs after the dialog is shown and before the event is logged (the bubble
        // stores its index and destroys the bubble here).
        std::function<void()> beforeLog;
        // The closed handler hides the dialog only when it is shown (true), or always.
        bool closedHidesOnlyWhenShown = true;
    };

    // `services` (the stored ad ids, the language of the toasts) outlive the placement.
    RewardedPlacement(Services::Context& services, Config config);
    ~RewardedPlacement();
    RewardedPlacement(const RewardedPlacement&) = delete;
    RewardedPlacement& operator=(const RewardedPlacement&) = delete;

    void RequestVideo();
    void ShowVideo();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow();
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward();

    // The ad of the latest request (nullptr before the first).
    const std::shared_ptr<platform::RewardedAd>& rewardedAd() const { return _rewardedAd; }

    // The translation key of the toast of a video that failed to load or show
    // ("Error!! Please retry again!!!").
    static constexpr const char* FailKey = "erpr";

private:
    Services::Context& services_;
    Config config_;
    std::shared_ptr<platform::RewardedAd> _rewardedAd;
    std::shared_ptr<RewardedPlacement*> alive_;  // handlers hold a weak_ptr to this
};

}  // namespace Ads
