#pragma once
// The five advertising ids and their permuted-digit form, as the server sends
// them and as the game stores them: trimmed ids, digits permuted, joined by "|".
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::protocol {

inline constexpr std::size_t kAdIdCount = 5;
// Order on the wire: application id, rewarded unit, banner unit, interstitial unit, fifth unit.
using AdIdList = std::array<std::string, kAdIdCount>;

// Image of each decimal digit under the permutation; other characters pass unchanged.
inline constexpr std::array<char, 10> kDigitPermutation = {'7', '3', '9', '0', '5', '8', '1', '4', '6', '2'};

// Applies the permutation (plain id -> sent/stored form).
std::string PermuteDigits(std::string_view text);
// Applies its inverse (sent/stored form -> plain id).
std::string UnpermuteDigits(std::string_view text);

// "p1|p2|p3|p4|p5" with each id trimmed and permuted.
std::string BuildAdIdReply(const AdIdList& ids);

// Trims the body, splits at "|"; exactly five parts, each trimmed and
// unpermuted. nullopt with any other number of parts.
std::optional<AdIdList> ParseAdIdReply(std::string_view body);

}  // namespace quorvel::protocol
