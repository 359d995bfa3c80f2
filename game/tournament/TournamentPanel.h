#pragma once
// The tournament panel: what the last successful exchange brought, and its effects on
// the store (the new tournament end, the reward). It keeps its data until the next
// successful exchange replaces it. The ranking rows and the panel's look are scene content.
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/tournament/TournamentOtherDate.h"
#include "game/tournament/TournamentUsersList.h"

namespace Tournament {

class TournamentPanel : public engine::Component {
public:
    // Labels wired by the scene; any of them may be absent.
    engine::Ref<engine::Text> txv1User, txv2User, txv3User;
    engine::Ref<engine::Text> txvTime;
    engine::Ref<engine::Text> txvMyName, txvMyRank, txvMyPoints;
    // Shows the coins just paid (the menu's coin dialog); may be unset.
    std::function<void(int coins)> onReward;

    // Fills the panel, stores the tournament end (which also clears the week score) and
    // pays a positive reward into the coins.
    void UpdateUi(const TournamentUsersList& uList, const TournamentOtherDate& oData);

    bool HasData() const { return _hasData; }
    const TournamentUsersList& Users() const { return _users; }
    const TournamentOtherDate& OtherData() const { return _otherData; }

private:
    TournamentUsersList _users;
    TournamentOtherDate _otherData;
    bool _hasData = false;
};

}  // namespace Tournament
