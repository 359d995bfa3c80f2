#pragma once
// The ad network stand-in as a whole: initialisation with the application id, the
// timings of the simulated network, the script of what the next ads do, and the ad on
// screen. One per service set (game/services/Services.h); every ad is made with it.
// Tests and the runner (`ad OUTCOME`) steer it; the game never needs to.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdTypes.h"
#include "platform/system/ServiceHost.h"
#include "platform/words/OverlayWords.h"

namespace platform {

class AdNetwork {
public:
    // Timed calls run on `host`; the overlays speak `words` (kept by the caller, which
    // outlives the network).
    AdNetwork(engine::Ref<ServiceHost> host, const OverlayLanguage& words) : host_(host), words_(words) {}

    // Records the application id; `onComplete` runs on the main thread in a later frame.
    void Initialize(const std::string& appId, std::function<void()> onComplete = {});
    bool IsInitialized() const { return initialized_; }
    const std::string& AppId() const { return appId_; }

    // What the next rewarded video loaded does; later ones go back to the default.
    void SetNextRewardedOutcome(RewardedOutcome outcome) { next_ = outcome; }
    void SetDefaultRewardedOutcome(RewardedOutcome outcome) { fallback_ = outcome; }
    // Taken by RewardedAd::LoadAd.
    RewardedOutcome TakeRewardedOutcome();
    // Whether interstitials fail to load (no fill).
    void SetInterstitialFill(bool fills) { interstitialFill_ = fills; }
    bool interstitialFill() const { return interstitialFill_; }

    // Simulated times in game seconds.
    struct Timing {
        double load = 0.5;          // request to loaded (or failed to load)
        double watch = 2.5;         // a video's countdown until the reward is earned
        double afterReward = 0.5;   // reward earned to the overlay closing itself
        double closeEarly = 1.0;    // a scripted early close happens this long after opening
        double interstitial = 2.0;  // an interstitial closes itself after this long
    };
    void SetTiming(const Timing& timing) { timing_ = timing; }
    const Timing& timing() const { return timing_; }

    // Whether an ad overlay is on screen; CloseShowing is the overlay's close button.
    bool IsShowing() const { return Showing() != nullptr; }
    void CloseShowing();
    // The overlay on screen, or nullptr (also once it started closing).
    AdOverlay* Showing() const;
    // Opens an ad's overlay, closing one still on screen.
    AdOverlay& OpenOverlay(AdOverlay::Spec spec);

    // Runs `fn` on the main thread after `seconds` of game time ("<prefix>#<n>" on the host).
    void Later(const std::string& prefix, double seconds, std::function<void()> fn);

    // One line per network event ("rewarded loaded", "rewarded earned", ...) since the
    // last call, for tests and the runner's log.
    std::vector<std::string> TakeEvents();
    void Note(const std::string& event);

private:
    engine::Ref<ServiceHost> host_;
    const OverlayLanguage& words_;
    bool initialized_ = false;
    std::string appId_;
    std::optional<RewardedOutcome> next_;
    RewardedOutcome fallback_ = RewardedOutcome::Earn;
    bool interstitialFill_ = true;
    Timing timing_;
    std::vector<std::string> events_;
    engine::Ref<AdOverlay> showing_;
    Lifetime alive_ = MakeLifetime();
};

}  // namespace platform
