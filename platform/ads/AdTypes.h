#pragma once
// Values the ad network hands to its callbacks.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An ad request. Every request the game builds is empty: no keywords, no targeting.
struct AdRequest {
    class Builder {
    public:
        AdRequest Build() const { return {}; }
    };
};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

// What the next rewarded video does (scripted by tests and the runner's `ad OUTCOME`).
enum class RewardedOutcome {
    Earn,      // loads, shows, the user watches to the end: reward, then closed
    LoadFail,  // never loads
    ShowFail,  // loads but cannot be shown
    Close,     // shows, the user closes it early: closed, no reward
};

// "earn", "load-fail", "show-fail", "close"; nullopt for anything else.
std::optional<RewardedOutcome> ParseRewardedOutcome(std::string_view word);
const char* ToString(RewardedOutcome outcome);

}  // namespace platform
