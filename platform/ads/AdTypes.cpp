/*
 * Converts the scripted outcomes to their command words and back; both functions must use the same
 * words for a round trip to work.
 */
#include "platform/ads/AdTypes.h"

namespace platform {

// Matching is exact and case-sensitive.
std::optional<RewardedOutcome> ParseRewardedOutcome(std::string_view word) {
    if (word == "earn") return RewardedOutcome::Earn;
    if (word == "load-fail") return RewardedOutcome::LoadFail;
    if (word == "show-fail") return RewardedOutcome::ShowFail;
    if (word == "close") return RewardedOutcome::Close;
    return std::nullopt;
}

const char* ToString(RewardedOutcome outcome) {
    switch (outcome) {
        case RewardedOutcome::Earn: return "earn";
        case RewardedOutcome::LoadFail: return "load-fail";
        case RewardedOutcome::ShowFail: return "show-fail";
        case RewardedOutcome::Close: return "close";
    }
    // Reached only by a value outside the enumerators.
    return "earn";
}

}  // namespace platform
