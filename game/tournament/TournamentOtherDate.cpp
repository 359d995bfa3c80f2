#include "game/tournament/TournamentOtherDate.h"

namespace Tournament {

int TournamentOtherDate::GetReward() const { return _arr.Reward(); }
std::string TournamentOtherDate::GetL1Coins() const { return _arr.L1Coins(); }
std::string TournamentOtherDate::GetL2Coins() const { return _arr.L2Coins(); }
std::string TournamentOtherDate::GetL3Coins() const { return _arr.L3Coins(); }
std::string TournamentOtherDate::GetMyRank() const { return _arr.MyRank(); }
std::string TournamentOtherDate::GetPoints() const { return _arr.Points(); }
int TournamentOtherDate::GetTournamentTime() const { return _arr.TournamentTime(); }

}  // namespace Tournament
