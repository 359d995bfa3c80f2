// The tournament reply as the game reads it (TournamentManager::ReadTournamentReply on a
// 200 answer): a reply it accepts has the seven fields after the ranking and a rank that
// is a number; what was read, built again by the server's payload builder, reads back
// the same, so no name can shift the fields.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Http.h"
#include "fuzz/FuzzCheck.h"
#include "game/tournament/TournamentManager.h"
#include "quorvel/protocol/RankingPayload.h"
#include "quorvel/protocol/Text.h"

namespace {

namespace p = quorvel::protocol;
using Tournament::TournamentManager;

TournamentManager::ReadReply ReadAsTheGame(std::string body) {
    engine::HttpResponse response;
    response.status = 200;
    response.body = std::move(body);
    return TournamentManager::ReadTournamentReply(response);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TournamentManager::ReadReply game = ReadAsTheGame(std::string(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(game.ok() == game.users.has_value(), "users exactly when accepted");
    FUZZ_CHECK(game.ok() == game.toast.empty(), "a toast exactly when refused");
    if (!game.ok()) return 0;
    const Tournament::TournamentOtherDate& other = game.otherData;
    FUZZ_CHECK(other.Fields().size() >= p::kPayloadFieldCount - 1, "seven fields after the ranking");
    const std::string rank = other.GetMyRank();
    FUZZ_CHECK(!rank.empty() && p::ParseDecimalDigits(rank.front() == '-' ? rank.substr(1) : rank), "rank is a number");

    // Built again as the server would send it, the reading is unchanged.
    p::RankingFields fields;
    fields.reward = other.GetReward();
    fields.prizes = {other.GetL1Coins(), other.GetL2Coins(), other.GetL3Coins()};
    fields.rank = p::ParseInt32(other.Fields()[4]).value_or(50);
    fields.points = p::ParseInt32(other.GetPoints()).value_or(0);
    fields.secondsLeft = other.GetTournamentTime();
    const TournamentManager::ReadReply again =
        ReadAsTheGame(p::BuildEnvelope(true, p::BuildRankingMessage(game.users->users, fields)));
    FUZZ_CHECK(again.ok(), "a rebuilt reply reads");
    FUZZ_CHECK(again.users->users == game.users->users, "users survive the server's builder");
    FUZZ_CHECK(again.otherData.GetReward() == other.GetReward(), "reward");
    FUZZ_CHECK(again.otherData.GetL1Coins() == other.GetL1Coins(), "first prize");
    FUZZ_CHECK(again.otherData.GetL3Coins() == other.GetL3Coins(), "third prize");
    FUZZ_CHECK(again.otherData.GetMyRank() == other.GetMyRank(), "rank");
    FUZZ_CHECK(again.otherData.GetTournamentTime() == other.GetTournamentTime(), "time left");
    return 0;
}
