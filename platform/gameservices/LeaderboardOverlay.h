#pragma once
// The leaderboard screen of the desktop stand-in: a full-screen panel "Leaderboard"
// listing the entries, in front of everything, with a close button
// ("LeaderboardClose"). It swallows taps behind it and survives scene loads, as the
// client's own screen would sit over the game.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/gameservices/GameServices.h"
#include "platform/words/OverlayWords.h"

namespace platform {

class LeaderboardOverlay : public engine::Component {
public:
    // Builds the screen in `words`; the client (GameServices) closes one already open.
    static LeaderboardOverlay& Open(const OverlayLanguage& words, const std::string& leaderboardId,
                                    const std::vector<LeaderboardEntry>& rows);
    void Close();

    void Update() override;
};

}  // namespace platform
