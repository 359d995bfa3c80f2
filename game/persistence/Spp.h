#pragma once
// Spp: the game's only gateway to preference storage (the store the program opened and
// handed to it).
//
// Every getter reads storage afresh and every setter writes through at once, or with the
// enclosing Step. Only the
// in-memory score, the two flag mirrors and the ad-id record are held here.
//
// Numbers a player could raise by editing storage are kept as value pairs: the plain integer
// and a scrambled text (Scramble) under a second key. A read accepts the number only when both
// exist and agree; otherwise both are rewritten with the default, which is returned.
// Nothing here throws or reports an error: damaged data silently falls back.
//
// Main thread only; no locks.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "game/persistence/MyAdKeys.h"

namespace SPP {

// One step of play as storage sees it: every write made while it is open (by any Spp
// operation) reaches storage together when Commit() is called, or none of them does
// (no commit: a crash, an early return). Steps nest into the outermost. Reads inside a
// step see its writes. Each Spp operation that writes several keys is a step of its own.
class Step;

class Spp {
public:
    // One per process, made and owned by the service set (game/services/Services.h) and
    // handed down, on the store the program opened, which outlives it; a new one starts
    // with fresh memory fields and no hooks (storage itself is untouched).
    explicit Spp(engine::PrefStore& store) : _store(&store) {}
    // The store it reads and writes: for the diagnostics that show every key (the runner's
    // dump, the start-up checks) and for the steps; the game's values go through the
    // operations below.
    engine::PrefStore& Store() const { return *_store; }
    static constexpr int BoardSize = 25;
    static constexpr int ThemeCount = 10;
    using Board = std::array<int, BoardSize>;
    using Themes = std::array<bool, ThemeCount>;

    // --- Hooks set by the services layer -------------------------------------------------
    // Called by AddLocalScore whenever the running score reaches or passes the best score,
    // right after that score is stored as the new best (the leaderboard reports it:
    // Leader::SubmitNewRecord). Unset means no leaderboard.
    std::function<void(int newBestScore)> OnNewBestScore;

    // --- Value pairs ----------------------------------------------------------------------
    int GetCoin();  // default 0
    void SetCoin(int value);
    void AddCoin(int value);  // stores value + GetCoin(), saturating
    int GetScore();           // best score ever, default 0
    void SetScore(int value);
    int GetGameScore();  // score of the saved game, default 0
    void SetGameScore(int value);
    int GetWeekScore();  // best game score of this tournament week, default 0
    void SetWeekScore(int value);
    void SetBestWeekScore(int value);  // writes only when value > GetWeekScore()
    int GetRewardBoxCount();           // default 0
    void SetRewardBoxCount(int value);
    void AddRewardBoxCount();
    int GetGameHeart();            // continues left, default 3
    void SetGameHeart(int value);  // 3 also re-arms the new-record flag
    int GetIsFirstInstall();       // 1 or 0, default 1
    void SetIsFirstInstall(int value);
    // The saved game's tools and grants in one code (the gameplay scene's encoding),
    // default 0 (none); a negative stored code reads 0.
    int GetSavedGrants();
    void SetSavedGrants(int value);

    // --- Score of the game in progress (memory only, with a scrambled twin) --------------
    void SetLocalScore(int value);  // also raises the week score
    // Adds to the running score, raising the best and week scores; true when the new best
    // score is to be announced (once per game, never in the guided first game).
    bool AddLocalScore(int value);
    int GetLocalScore() const;  // 0 when the two copies disagree

    // --- Flags with memory mirrors (absent or damaged reads as true and stores 1) --------
    bool GetHasNewRecord();
    void SetHasNewRecord(bool flag);
    bool GetIsFirstGame();
    void SetIsFirstGame(bool flag);

    // --- Settings (plain integers; getters write nothing) --------------------------------
    int GetMusic() const;  // 1 on, 0 off; default 1
    void SetMusic(bool isOn);
    int GetSoundEffects() const;  // 1 on, 0 off; default 1
    void SetSoundEffects(bool isOn);
    int GetLanguage() const;  // LanguageTypes 0..3; default 0
    void SetLanguage(int languageTypes);

    // --- Saved game -------------------------------------------------------------------------
    // Stores the board (25 numbers, row-major) and the tray piece (1 or 2 numbers, dice1
    // first; empty = none, which removes the stored one) with the running score as the
    // saved-game score. An empty or over-long board discards the whole saved game.
    void SaveGame(std::span<const int> arrOfDices, std::span<const int> dices);
    // The saved board (each square 0..7) or none when there is no readable one. `dices` is
    // set to the saved tray piece (each number 1..7) or none.
    std::optional<Board> LoadGame(std::optional<std::vector<int>>& dices);

    // --- Themes -----------------------------------------------------------------------------
    Themes GetThemes();              // fresh or unreadable: theme 0 owned only
    void ShopTheme(int themeIndex);  // marks owned and makes active; 0..9 only
    void SetActiveTheme(int themeIndex);
    int GetActiveTheme();  // an owned index 0..9, else 0

    // --- Dated records ----------------------------------------------------------------------
    bool IsDateOfComment();               // a rating prompt is due
    bool IsDailyRewardDate();             // a daily reward can be claimed
    int GetLastDailyRewardIndex();        // 0..8
    void AddLastDailyRewardIndex();       // next day of the cycle, stamped now
    int GetTournamentDate();              // whole seconds left, or -1 (clears week score)
    void SetTournamentDate(int seconds);  // end = now + seconds; clears week score
    std::string GetTournamentName() const;
    void SetTournamentName(const std::string& name);
    std::string GetTournamentImei() const;
    void SetTournamentImei(const std::string& imei);

    // --- Advertising ids --------------------------------------------------------------------
    // The ids in use; filled by GetAdKeys/SetAdKeys.
    std::optional<MyAdKeys> AdKeys;
    void GetAdKeys();  // from storage, else the defaults (stored)
    // Stores the record (defaults when absent or any id is unusable), then GetAdKeys().
    void SetAdKeys(const std::optional<MyAdKeys>& adKeys);
    // Permuted digits (as sent by the web server) back to the plain id.
    static std::string ConvertCodeIntToNormalIntAd(const std::string& st);

    // True from process start until the menu's interstitial is first shown.
    bool IsFirstMenuForAd = true;

private:
    bool ReadFlag(const char* key, bool& mirror);
    void StoreThemes(const Themes& owned);
    void StampNow(const char* key);
    void WriteDailyRewardIndex(int value);
    void StoreAdKeys(const MyAdKeys& adKeys);
    static std::string ConvertNormalIntToCodeIntAd(const std::string& st);

    engine::PrefStore* _store;
    int _localScore = 0;
    std::string _location;  // scrambled copy of _localScore
    bool _hasNewRecord = false;
    bool _isFirstGame = false;
};

class Step : public engine::PrefBatch {
public:
    explicit Step(const Spp& spp) : engine::PrefBatch(spp.Store()) {}
};

}  // namespace SPP
