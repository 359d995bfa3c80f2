#pragma once
// One row of the tournament ranking as the server sends it: the protocol's own record,
// so the reply reader hands the game its rows without a copy into a twin type.
#include "quorvel/protocol/RankingPayload.h"

namespace Tournament {

// `name` and `score`; the server caps totals at the 32-bit maximum, and the wider type
// keeps any reply readable.
using TournamentUser = quorvel::protocol::RankingUser;

}  // namespace Tournament
