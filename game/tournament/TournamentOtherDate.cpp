#include "game/tournament/TournamentOtherDate.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/Clock.h"
#include "engine/PrefStore.h"
#include "game/persistence/Spp.h"
#include "quorvel/protocol/Text.h"

namespace Tournament {
namespace {

// The number of the last post answered; the next post sends one more, also when it is
// sent again after a lost reply, so nothing is stored before a post is answered.
const std::string kAnsweredPostNumber = "TournamentPostNumber";

std::optional<std::uint64_t> AnsweredNumber(const SPP::Spp& spp) {
    const auto value = quorvel::protocol::ParseDecimalDigits(spp.Store().GetString(kAnsweredPostNumber));
    if (!value || *value >= 999'999'999'999'999'999ULL) return std::nullopt;
    return value;
}

std::uint64_t NowMillis() {
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(engine::WallClock::Now().time_since_epoch()).count();
    return static_cast<std::uint64_t>(std::max<std::int64_t>(now, 1));
}

}  // namespace

std::string PostNumberToSend(const SPP::Spp& spp) {
    // Without a stored number (a first post, or a stored one lost or damaged) the
    // clock gives one above every number sent before.
    const auto answered = AnsweredNumber(spp);
    return std::to_string(answered ? *answered + 1 : NowMillis());
}

int TournamentOtherDate::GetReward() const { return _arr.Reward(); }
std::string TournamentOtherDate::GetL1Coins() const { return _arr.L1Coins(); }
std::string TournamentOtherDate::GetL2Coins() const { return _arr.L2Coins(); }
std::string TournamentOtherDate::GetL3Coins() const { return _arr.L3Coins(); }
std::string TournamentOtherDate::GetMyRank() const { return _arr.MyRank(); }
std::string TournamentOtherDate::GetPoints() const { return _arr.Points(); }
int TournamentOtherDate::GetTournamentTime() const { return _arr.TournamentTime(); }

void NotePostAnswered(SPP::Spp& spp) {
    // Answered: the next post gets a higher number (the clock's, when it is ahead).
    const auto answered = AnsweredNumber(spp);
    spp.Store().SetString(kAnsweredPostNumber, std::to_string(std::max(answered ? *answered + 1 : 0, NowMillis())));
}

}  // namespace Tournament
