#include "game/tournament/TournamentUsersList.h"

#include "quorvel/protocol/TournamentReply.h"

namespace Tournament {

std::optional<TournamentUsersList> TournamentUsersList::Read(std::string_view field0) {
    // The reading rules live with the server's builder, so both ends agree on them.
    auto parsed = quorvel::protocol::ParseUsers(field0);
    if (!parsed) return std::nullopt;
    TournamentUsersList list;
    list.users.reserve(parsed->size());
    for (auto& user : *parsed) list.users.push_back({std::move(user.name), user.score});
    return list;
}

}  // namespace Tournament
