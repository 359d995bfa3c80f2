#pragma once
// The game-services client stand-in: sign-in, score reporting, the leaderboard screen
// and loading scores. Results come back on the main thread in a later frame (timed
// calls on the platform's service host), as the real client's callbacks would.
//
// On the desktop the "online" leaderboard is this computer's: the player's best reported
// score, kept in a small file when one is set (SetStoreFile), so it outlives a wiped
// preference store as an online entry would. Tests and the runner script it: make sign-in
// fail, make reports fail, set the player's online best, cut the network. One per service
// set (game/services/Services.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "platform/system/ServiceHost.h"
#include "platform/words/OverlayWords.h"

namespace platform {

enum class LeaderboardStart { TopScores, PlayerCentered };
enum class LeaderboardCollection { Public, Social };
enum class LeaderboardTimeSpan { Daily, Weekly, AllTime };

struct LeaderboardEntry {
    std::string userName;
    long long value = 0;
    std::string formattedValue;  // what the leaderboard displays
    int rank = 0;                // 1 is the top
    bool isLocalPlayer = false;  // the signed-in player's own entry
};

// What a score load delivers.
struct LeaderboardScoreData {
    bool valid = false;  // false: the load failed
    std::string leaderboardId;
    std::optional<LeaderboardEntry> playerScore;  // the local player's own entry, if any
    std::vector<LeaderboardEntry> scores;         // the rows asked for
};

struct ScoreReport {
    long long score = 0;
    std::string leaderboardId;
    bool success = false;
};

class LeaderboardOverlay;

class GameServices {
public:
    // Timed calls run on `host`; the leaderboard screen speaks `words` (kept by the caller,
    // which outlives the client).
    GameServices(engine::Ref<ServiceHost> host, const OverlayLanguage& words) : host_(host), words_(words) {}

    // --- the client, as the game uses it -----------------------------------------------
    void SetDebugLog(bool on);
    void Activate();  // as the platform's social service
    bool IsActivated() const;
    // `done(success)` runs on the main thread in a later frame.
    void Authenticate(std::function<void(bool success)> done);
    bool IsAuthenticated() const;
    void SignOut();
    // Fails (done(false)) while signed out or when reports are scripted to fail.
    void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool success)> done);
    // Opens the leaderboard screen (on the desktop an overlay listing the entries).
    void ShowLeaderboardUI(const std::string& leaderboardId);
    void LoadScores(const std::string& leaderboardId, LeaderboardStart start, int rowCount,
                    LeaderboardCollection collection, LeaderboardTimeSpan timeSpan,
                    std::function<void(const LeaderboardScoreData&)> done);
    // Whether the device reports network reachability.
    bool IsNetworkReachable() const;

    // --- script (tests, the runner) ------------------------------------------------------
    void SetSignInSucceeds(bool succeeds);
    bool signInSucceeds() const;
    void SetReportsSucceed(bool succeed);
    void SetNetworkReachable(bool reachable);
    // The player's entry on the leaderboard, as if reached on another device; nullopt
    // removes it. Stored in the file when one is set.
    void SetOnlineBest(std::optional<long long> best);
    std::optional<long long> OnlineBest() const;
    // Reports made since the last call, oldest first (successful or not).
    std::vector<ScoreReport> TakeReports();
    // How many times the leaderboard screen was opened since the last call.
    int TakeShownCount();

    // The leaderboard screen on show, or nullptr.
    LeaderboardOverlay* ShownBoard() const;

    // Simulated delays in game seconds.
    struct Timing {
        double signIn = 0.3;
        double report = 0.1;
        double load = 0.2;
    };
    void SetTiming(const Timing& timing);

    // Where the player's entry is kept; empty keeps it in memory only. Reads the file.
    void SetStoreFile(std::string path);

private:
    void Later(double delay, std::function<void()> fn);
    void WriteBest() const;

    engine::Ref<ServiceHost> host_;
    const OverlayLanguage& words_;
    bool debugLog_ = true;
    bool activated_ = false;
    bool authenticated_ = false;
    bool signInSucceeds_ = true;
    bool reportsSucceed_ = true;
    bool networkReachable_ = true;
    std::optional<long long> best_;
    std::vector<ScoreReport> reports_;
    int shown_ = 0;
    Timing timing_;
    std::string file_;
    engine::Ref<LeaderboardOverlay> board_;
    Lifetime alive_ = MakeLifetime();
};

}  // namespace platform
