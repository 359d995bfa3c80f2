#pragma once
// The player's random tournament id: 20 characters of a fixed 73-character alphabet.
#include <functional>
#include <string>
#include <string_view>

namespace quorvel::protocol {

inline constexpr std::size_t kTournamentIdLength = 20;

// 25 lower-case letters (no "l", too easily read as "I" or "1"), 26 upper-case
// letters, 10 digits and 12 punctuation characters that are harmless in a form
// value, a URL, JSON and HTML. No "|", "&", "=", "+", "%", quotes or blanks.
inline constexpr std::string_view kTournamentIdAlphabet =
    "abcdefghijkmnopqrstuvwxyz"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "0123456789"
    "-._~!*()$,;@";

static_assert(kTournamentIdAlphabet.size() == 73);

// Random integer in [minInclusive, maxExclusive), the engine's convention.
using RandomInt = std::function<int(int minInclusive, int maxExclusive)>;

bool IsTournamentIdChar(char c);

// True for exactly 20 characters, each of the alphabet.
bool IsValidTournamentId(std::string_view id);

// A new id: 20 characters, each picked by a uniform index 0..72.
std::string MakeTournamentId(const RandomInt& random);

}  // namespace quorvel::protocol
