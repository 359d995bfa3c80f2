#pragma once
// The player's tournament across its exchanges: what a good reply changes in the store
// and the posts still on the wire. The waiting dialog runs an exchange and the panel
// shows its reply; neither settles it, so a reply whose dialog went away meanwhile (the
// back key, a second exchange, another scene) is settled exactly as a shown one.
#include <chrono>
#include <functional>
#include <memory>

#include "game/tournament/TournamentOtherDate.h"

namespace SPP {
class Spp;
}

namespace Tournament {

class TournamentSession {
public:
    // The game has one, made with the menu's tournament screens and shared by the menus
    // of every scene, so a post of a menu left behind still counts as on the wire.
    // `store` (the stored coins and tournament end) outlives it.
    explicit TournamentSession(SPP::Spp& store) : _store(&store) {}

    // Shows the coins just paid (the menu's coin dialog); unset, the log says so.
    std::function<void(int coins)> onReward;
    // Told after a good reply was settled (the menu's timer follows the new end).
    std::function<void()> onSettled;

    // A good reply: stores the tournament's end (which also starts the next week score
    // from 0) and pays a positive reward into the coins, both in one step; then tells
    // onReward and onSettled. Returns the coins paid.
    int Settle(const TournamentOtherDate& oData);

    // The week score goes to the server as points to add and starts from 0 again with
    // the reply, so while an earlier post is unanswered the next one must wait for it.
    // A reply comes within the request's timeout; one that never comes (dropped at
    // shutdown) stops counting after that.
    static constexpr std::chrono::seconds kPostTimeout{10};
    void PostSent();
    void PostAnswered();
    bool EarlierPostUnanswered() const;

private:
    SPP::Spp* _store;
    int _postsInFlight = 0;
    std::chrono::steady_clock::time_point _lastPost;
};

}  // namespace Tournament
