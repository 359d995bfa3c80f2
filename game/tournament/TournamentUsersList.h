#pragma once
// The ranking of a tournament reply, first place first, as quorvel::protocol's
// ParseTournamentReply reads it from payload field 0.
#include <vector>

#include "game/tournament/TournamentUser.h"

namespace Tournament {

struct TournamentUsersList {
    std::vector<TournamentUser> users;
};

}  // namespace Tournament
