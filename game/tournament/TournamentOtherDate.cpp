/*
 * Gives typed access to the reply fields that follow the ranking, and writes the ones that matter
 * to the store.
 */
#include "game/tournament/TournamentOtherDate.h"

#include "game/persistence/Spp.h"

namespace Tournament {

// Drops field 0, the ranking, so that element 0 here is payload field 1. The empty check comes
// first because begin() + 1 is not valid on an empty vector.
TournamentOtherDate TournamentOtherDate::FromPayload(const std::vector<std::string>& fields) {
    if (fields.empty()) return {};
    return TournamentOtherDate(std::vector<std::string>(fields.begin() + 1, fields.end()));
}

int TournamentOtherDate::GetReward() const { return _arr.Reward(); }
std::string TournamentOtherDate::GetL1Coins() const { return _arr.L1Coins(); }
std::string TournamentOtherDate::GetL2Coins() const { return _arr.L2Coins(); }
std::string TournamentOtherDate::GetL3Coins() const { return _arr.L3Coins(); }
std::string TournamentOtherDate::GetMyRank() const { return _arr.MyRank(); }
std::string TournamentOtherDate::GetPoints() const { return _arr.Points(); }
int TournamentOtherDate::GetTournamentTime() const { return _arr.TournamentTime(); }

int SettleInStore(const TournamentOtherDate& oData) {
    SPP::Spp& spp = SPP::Spp::Instance();
    SPP::Step step;  // the new week and the prize of the old one: never one without the other
    spp.SetTournamentDate(oData.GetTournamentTime());
    const int reward = oData.GetReward();
    if (reward > 0) spp.AddCoin(reward);
    step.Commit();
    // A negative reward counts as none: no coins are taken and the caller gets 0.
    return reward > 0 ? reward : 0;
}

}  // namespace Tournament
