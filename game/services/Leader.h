#pragma once
// The game's one wrapper around the game-services client: sign-in at start-up, score
// reports, the leaderboard screen, and at each sign-in the player's own leaderboard
// entry, so a best score reached on another device (or before a reinstall) comes back
// into the store. One per process, on the persistent object "Leader" the service set makes
// (game/services/Services.h).
#include <functional>

#include "engine/Component.h"
#include "platform/gameservices/GameServices.h"

namespace platform {
class Analytics;
}
namespace SPP {
class Spp;
}
namespace Localisation {
class LanguageManager;
}

namespace Services {

// The game-services ids of this build (18 characters: letters, digits, '_'). Only the
// leaderboard id is used. A build may supply its own: -DQUORVEL_LEADERBOARD_ID="..." etc.
#ifndef QUORVEL_LEADERBOARD_ID
#define QUORVEL_LEADERBOARD_ID "CgkIq9rvXlQEAIQAQw"
#endif
#ifndef QUORVEL_ACHIEVEMENT_ID
#define QUORVEL_ACHIEVEMENT_ID "CgkIq9rvXlQEAIQAgw"
#endif
#ifndef QUORVEL_EVENT_ID
#define QUORVEL_EVENT_ID "CgkIq9rvXlQEAIQAww"
#endif
struct LeaderboardManager {
    static constexpr const char* leaderboard_Quorvel = QUORVEL_LEADERBOARD_ID;
    static constexpr const char* achievement_Quorvel = QUORVEL_ACHIEVEMENT_ID;
    static constexpr const char* event_Quorvel = QUORVEL_EVENT_ID;
};

class Leader : public engine::Component {
public:
    // The store of the scores (it outlives this component); from now on a new best score
    // reached in it is reported here. Called once by the service set.
    void UseStore(SPP::Spp& store);
    // The language of its toasts (they outlive this component); set once by the service set.
    void UseLanguages(const Localisation::LanguageManager& languages) { _languages = &languages; }
    // The game-services client it wraps and where Open_Leaderboard goes (they outlive this
    // component); set once by the service set.
    void UseClient(platform::GameServices& client, platform::Analytics& analytics) {
        _client = &client;
        _analytics = &analytics;
    }

    void LogIn();          // start-up sign-in; a failure only writes a log line
    void LogInAfterBtn();  // sign-in on demand, then the leaderboard screen
    void OnShowLeaderBoard();
    void SubmitNewRecord();    // reports the best score, only while signed in
    void SubmitTodayRecord();  // reports the saved game's score, only while signed in
    void GetTopScore();        // asks for the player's entry (needs the network)
    void LoadTopScoreFromLeaderBoard(const platform::LeaderboardScoreData& data);
    bool IsInternetDisconnected() const;
    void OnLogOut();

    // What the leaderboard buttons of the menu and the gameplay screen do: report the
    // best score, open the screen, log Open_Leaderboard.
    void BtnLeaderBoard();

    // How an adopted top score reaches the menu: the menu sets this to refresh its
    // coin, top score and tournament display when it is on screen (empty: no menu).
    void SetMenuRefresh(std::function<void()> refresh);

private:
    void ReportScore(int score);

    SPP::Spp* _store = nullptr;
    platform::GameServices* _client = nullptr;
    platform::Analytics* _analytics = nullptr;
    const Localisation::LanguageManager* _languages = nullptr;
    std::function<void()> _menuRefresh;
};

}  // namespace Services
