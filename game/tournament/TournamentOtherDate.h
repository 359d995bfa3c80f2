#pragma once
// The payload fields after the ranking: reward, the three prizes, rank, points and the
// seconds left. `_arr` element k is payload field k + 1.
#include <string>
#include <vector>

#include "quorvel/protocol/TournamentReply.h"

namespace SPP {
class Spp;
}

namespace Tournament {

class TournamentOtherDate {
public:
    TournamentOtherDate() = default;
    // The fields from payload field 1 onward, as the protocol's reply reader gives them.
    explicit TournamentOtherDate(quorvel::protocol::PayloadFields arr) : _arr(std::move(arr)) {}

    const std::vector<std::string>& Fields() const { return _arr.Fields(); }

    int GetReward() const;           // field 1; 0 when not an integer
    std::string GetL1Coins() const;  // field 2, as sent
    std::string GetL2Coins() const;  // field 3
    std::string GetL3Coins() const;  // field 4
    std::string GetMyRank() const;   // field 5 plus one; "51" when not an integer
    std::string GetPoints() const;   // field 6, as sent
    int GetTournamentTime() const;   // field 7; 0 when not an integer

private:
    // The readers' rules are shared with the server's payload builder.
    quorvel::protocol::PayloadFields _arr;
};

// The post number to send with the next post: the same until a reply is accepted (so
// the server counts a post sent again after a lost reply once), then a higher one.
std::string PostNumberToSend(const SPP::Spp& spp);

// Marks the post just answered, inside the step that settles its reply.
void NotePostAnswered(SPP::Spp& spp);

}  // namespace Tournament
