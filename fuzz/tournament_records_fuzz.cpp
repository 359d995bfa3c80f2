// The tournament reply as the game reads it (WebMessages, the "|" split, the user list,
// the other fields), against the protocol's one-call reader: both accept the same
// bodies and read the same users and fields. What was read, built again by the server's
// payload builder, reads back the same, so no name can shift the fields.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "game/tournament/TournamentOtherDate.h"
#include "game/tournament/TournamentUsersList.h"
#include "game/tournament/WebMessages.h"
#include "quorvel/protocol/RankingPayload.h"
#include "quorvel/protocol/Text.h"
#include "quorvel/protocol/TournamentReply.h"

namespace {

namespace p = quorvel::protocol;
using Tournament::TournamentOtherDate;
using Tournament::TournamentUsersList;
using Tournament::WebMessages;

struct GameReading {
    bool ok = false;
    std::vector<p::RankingUser> users;
    TournamentOtherDate other;
};

// The steps of TournamentManager's exchange, in its order.
GameReading ReadAsTheGame(std::string_view body) {
    GameReading reading;
    const auto envelope = WebMessages::Read(body);
    if (!envelope.Ok()) return reading;
    const std::vector<std::string> fields = p::Split(envelope.value.message, '|');
    if (fields.size() < p::kPayloadFieldCount) return reading;
    const auto users = TournamentUsersList::Read(fields.front());
    if (!users) return reading;
    for (const auto& user : users->users) reading.users.push_back({user.name, user.score});
    reading.other = TournamentOtherDate::FromPayload(fields);
    reading.ok = true;
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const GameReading game = ReadAsTheGame(body);
    const p::TournamentReplyResult reply = p::ParseTournamentReply(body);
    FUZZ_CHECK(game.ok == reply.Ok(), "the game and the protocol accept the same replies");
    if (!game.ok) return 0;
    FUZZ_CHECK(game.users == reply.reply.users, "same users");
    FUZZ_CHECK(game.other.Fields() == reply.reply.other.Fields(), "same fields");
    FUZZ_CHECK(game.other.Fields().size() >= p::kPayloadFieldCount - 1, "seven fields after the ranking");
    const std::string rank = game.other.GetMyRank();
    FUZZ_CHECK(!rank.empty() && p::ParseDecimalDigits(rank.front() == '-' ? rank.substr(1) : rank), "rank is a number");

    // Built again as the server would send it, the reading is unchanged.
    p::RankingFields fields;
    fields.reward = game.other.GetReward();
    fields.prizes = {game.other.GetL1Coins(), game.other.GetL2Coins(), game.other.GetL3Coins()};
    fields.rank = p::ParseInt32(game.other.Fields()[4]).value_or(50);
    fields.points = p::ParseInt32(game.other.GetPoints()).value_or(0);
    fields.secondsLeft = game.other.GetTournamentTime();
    const std::string rebuilt = p::BuildEnvelope(true, p::BuildRankingMessage(game.users, fields));
    const GameReading again = ReadAsTheGame(rebuilt);
    FUZZ_CHECK(again.ok, "a rebuilt reply reads");
    FUZZ_CHECK(again.users == game.users, "users survive the server's builder");
    FUZZ_CHECK(again.other.GetReward() == game.other.GetReward(), "reward");
    FUZZ_CHECK(again.other.GetL1Coins() == game.other.GetL1Coins(), "first prize");
    FUZZ_CHECK(again.other.GetL3Coins() == game.other.GetL3Coins(), "third prize");
    FUZZ_CHECK(again.other.GetMyRank() == game.other.GetMyRank(), "rank");
    FUZZ_CHECK(again.other.GetTournamentTime() == game.other.GetTournamentTime(), "time left");
    return 0;
}
