#pragma once
// The ad network stand-in as a whole: initialisation with the application id, the
// timings of the simulated network, and the script of what the next ads do. Tests and
// the runner (`ad OUTCOME`) steer it; the game never needs to.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"

namespace platform {

class AdNetwork {
public:
    // Records the application id; `onComplete` runs on the main thread in a later frame.
    static void Initialize(const std::string& appId, std::function<void()> onComplete = {});
    static bool IsInitialized();
    static const std::string& AppId();

    // What the next rewarded video loaded does; later ones go back to the default.
    static void SetNextRewardedOutcome(RewardedOutcome outcome);
    static void SetDefaultRewardedOutcome(RewardedOutcome outcome);
    // Taken by RewardedAd::LoadAd.
    static RewardedOutcome TakeRewardedOutcome();
    // Whether interstitials fail to load (no fill).
    static void SetInterstitialFill(bool fills);
    static bool interstitialFill();

    // Simulated times in game seconds.
    struct Timing {
        double load = 0.5;          // request to loaded (or failed to load)
        double watch = 2.5;         // a video's countdown until the reward is earned
        double afterReward = 0.5;   // reward earned to the overlay closing itself
        double closeEarly = 1.0;    // a scripted early close happens this long after opening
        double interstitial = 2.0;  // an interstitial closes itself after this long
    };
    static void SetTiming(const Timing& timing);
    static const Timing& timing();

    // Whether an ad overlay is on screen; CloseShowing is the overlay's close button.
    static bool IsShowing();
    static void CloseShowing();

    // One line per network event ("rewarded loaded", "rewarded earned", ...) since the
    // last call, for tests and the runner's log.
    static std::vector<std::string> TakeEvents();
    static void Note(const std::string& event);

    // Back to a fresh, uninitialised network with default script and timings.
    static void ResetForTests();
};

}  // namespace platform
