/*
 * Creates and checks tournament ids of a fixed length over a fixed alphabet, with the randomness
 * supplied by the caller.
 */
#include "quorvel/protocol/TournamentId.h"

#include <algorithm>

namespace quorvel::protocol {

bool IsTournamentIdChar(char c) { return kTournamentIdAlphabet.find(c) != std::string_view::npos; }

bool IsValidTournamentId(std::string_view id) {
    // The length has to match exactly, so a valid id with a trailing blank or line break is
    // refused, not trimmed.
    return id.size() == kTournamentIdLength && std::all_of(id.begin(), id.end(), IsTournamentIdChar);
}

std::string MakeTournamentId(const RandomInt& random) {
    const int size = static_cast<int>(kTournamentIdAlphabet.size());
    std::string id;
    id.reserve(kTournamentIdLength);
    for (std::size_t i = 0; i < kTournamentIdLength; ++i) {
        // Clamp so that a misbehaving source can never index out of the alphabet.
        const int index = std::clamp(random(0, size), 0, size - 1);
        id.push_back(kTournamentIdAlphabet[static_cast<std::size_t>(index)]);
    }
    return id;
}

}  // namespace quorvel::protocol
