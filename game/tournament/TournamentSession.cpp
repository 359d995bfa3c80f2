/*
 * Settles a good tournament reply as one store step before telling the callbacks, and counts the
 * posts on the wire so a caller can hold the next one back.
 */
#include "game/tournament/TournamentSession.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "game/persistence/Spp.h"

namespace Tournament {

int TournamentSession::Settle(const TournamentOtherDate& oData) {
    SPP::Spp& spp = *_store;
    int reward = 0;
    {
        SPP::Step step(spp);  // the new week and the prize of the old one: never one without the other
        spp.SetTournamentDate(oData.GetTournamentTime());
        // A negative reward counts as 0, so -5 pays nothing and returns 0.
        reward = std::max(oData.GetReward(), 0);
        if (reward > 0) spp.AddCoin(reward);
        NotePostAnswered(spp);
        step.Commit();
    }
    if (reward > 0) {
        if (onReward) onReward(reward);
        else engine::Log::Write("Tournament reward of " + std::to_string(reward) + " coins paid");
    }
    if (onSettled) onSettled();
    return reward;
}

void TournamentSession::PostSent() {
    ++_postsInFlight;
    _lastPost = std::chrono::steady_clock::now();
}

void TournamentSession::PostAnswered() { _postsInFlight = std::max(0, _postsInFlight - 1); }

bool TournamentSession::EarlierPostUnanswered() const {
    // Timed from the latest send, so the wait ends 10 + 2 = 12 s after it even if no reply comes.
    return _postsInFlight > 0 && std::chrono::steady_clock::now() - _lastPost < kPostTimeout + std::chrono::seconds(2);
}

}  // namespace Tournament
