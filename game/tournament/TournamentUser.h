#pragma once
// One row of the tournament ranking as the server sends it.
#include <cstdint>
#include <string>

namespace Tournament {

struct TournamentUser {
    std::string name;
    // The server caps totals at the 32-bit maximum; a wider type keeps any reply readable.
    std::int64_t score = 0;
    bool operator==(const TournamentUser&) const = default;
};

}  // namespace Tournament
