#pragma once
// The game-services client stand-in: sign-in, score reporting, the leaderboard screen
// and loading scores. Results come back on the main thread in a later frame (timed
// calls on the platform's service host), as the real client's callbacks would.
//
// On the desktop the "online" leaderboard is this computer's: the player's best reported
// score, kept in a small file when one is set (SetStoreFile), so it outlives a wiped
// preference store as an online entry would. Tests and the runner script it: make sign-in
// fail, make reports fail, set the player's online best, cut the network.
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

class GameServices {
public:
    // --- the client, as the game uses it -----------------------------------------------
    static void SetDebugLog(bool on);
    static void Activate();  // as the platform's social service
    static bool IsActivated();
    // `done(success)` runs on the main thread in a later frame.
    static void Authenticate(std::function<void(bool success)> done);
    static bool IsAuthenticated();
    static void SignOut();
    // Fails (done(false)) while signed out or when reports are scripted to fail.
    static void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool success)> done);
    // Opens the leaderboard screen (on the desktop an overlay listing the entries).
    static void ShowLeaderboardUI(const std::string& leaderboardId);
    static void LoadScores(const std::string& leaderboardId, LeaderboardStart start, int rowCount,
                           LeaderboardCollection collection, LeaderboardTimeSpan timeSpan,
                           std::function<void(const LeaderboardScoreData&)> done);
    // Whether the device reports network reachability.
    static bool IsNetworkReachable();

    // --- script (tests, the runner) ------------------------------------------------------
    static void SetSignInSucceeds(bool succeeds);
    static bool signInSucceeds();
    static void SetReportsSucceed(bool succeed);
    static void SetNetworkReachable(bool reachable);
    // The player's entry on the leaderboard, as if reached on another device; nullopt
    // removes it. Stored in the file when one is set.
    static void SetOnlineBest(std::optional<long long> best);
    static std::optional<long long> OnlineBest();
    // Reports made since the last call, oldest first (successful or not).
    static std::vector<ScoreReport> TakeReports();
    // How many times the leaderboard screen was opened since the last call.
    static int TakeShownCount();

    // Simulated delays in game seconds.
    struct Timing {
        double signIn = 0.3;
        double report = 0.1;
        double load = 0.2;
    };
    static void SetTiming(const Timing& timing);

    // Where the player's entry is kept; empty keeps it in memory only. Reads the file.
    static void SetStoreFile(std::string path);

    // Signed out, sign-in succeeding, reports succeeding, network up, no entry, no file.
    static void ResetForTests();
};

}  // namespace platform
