#pragma once
// The ranking of a tournament reply, first place first.
#include <optional>
#include <string_view>
#include <vector>

#include "game/tournament/TournamentUser.h"

namespace Tournament {

struct TournamentUsersList {
    std::vector<TournamentUser> users;

    // Payload field 0 read as the record {"users":<field 0>}: a list of objects whose
    // "name" is a string and "score" an integer (missing members read as "" and 0,
    // others are ignored). nullopt when it does not read that way.
    static std::optional<TournamentUsersList> Read(std::string_view field0);
};

}  // namespace Tournament
