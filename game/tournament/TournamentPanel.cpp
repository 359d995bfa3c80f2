#include "game/tournament/TournamentPanel.h"

#include "game/persistence/Spp.h"
#include "game/services/G.h"

namespace Tournament {
namespace {

void SetLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (auto* t = label.Get()) t->text = text;
}

}  // namespace

void TournamentPanel::UpdateUi(const TournamentUsersList& uList, const TournamentOtherDate& oData) {
    _users = uList;
    _otherData = oData;
    _hasData = true;

    SetLabel(txv1User, oData.GetL1Coins());
    SetLabel(txv2User, oData.GetL2Coins());
    SetLabel(txv3User, oData.GetL3Coins());
    SetLabel(txvMyRank, oData.GetMyRank());
    SetLabel(txvMyPoints, oData.GetPoints());
    SPP::Spp& spp = SPP::Spp::Instance();
    SetLabel(txvMyName, spp.GetTournamentName());
    SetLabel(txvTime, Services::G::SecondsToString(oData.GetTournamentTime()));

    // The end of this tournament; storing it also starts the next week score from 0.
    spp.SetTournamentDate(oData.GetTournamentTime());
    const int reward = oData.GetReward();
    if (reward > 0) {
        spp.AddCoin(reward);
        if (onReward) onReward(reward);
    }
}

}  // namespace Tournament
