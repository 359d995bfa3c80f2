#pragma once
// The check values "eim" and "iem": two digits (10..98), the id's characters at
// eight fixed positions, two more digits (10..98). Twelve characters in all.
#include <array>
#include <string>
#include <string_view>

#include "quorvel/protocol/TournamentId.h"

namespace quorvel::protocol {

using CheckPositions = std::array<int, 8>;

inline constexpr CheckPositions kEimPositions = {3, 17, 0, 9, 12, 5, 19, 8};
inline constexpr CheckPositions kIemPositions = {14, 2, 7, 11, 1, 18, 6, 15};

inline constexpr std::size_t kCheckValueLength = 12;
inline constexpr int kCheckNumberMin = 10;  // inclusive
inline constexpr int kCheckNumberMax = 98;  // inclusive

// r1 and r2 must lie in 10..98 and the id must have 20 characters; otherwise
// the result is empty (a caller bug, never sent).
std::string MakeCheckValue(std::string_view id, const CheckPositions& positions, int r1, int r2);

// Draws r1 and r2 with the given source (range [10, 99)).
std::string MakeCheckValue(std::string_view id, const CheckPositions& positions, const RandomInt& random);

// True when the value is 12 characters, starts and ends with a number 10..98
// and carries the id's characters at the positions.
bool VerifyCheckValue(std::string_view value, std::string_view id, const CheckPositions& positions);

}  // namespace quorvel::protocol
