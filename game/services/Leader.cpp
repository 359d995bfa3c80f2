/*
 * Connects the score store with the game-services client in both directions. A new best score in
 * the store is reported online when the player is signed in, and each successful sign-in asks for
 * the player's own entry, which replaces the stored best score if it is higher. Answers arrive
 * through callbacks that hold a weak reference to this component. UseClient has to come before any
 * sign-in, report or leaderboard call, since the client is used without a null check, while a
 * missing store or language is tolerated.
 */
#include "game/services/Leader.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/persistence/Spp.h"
#include "game/services/G.h"
#include "game/services/Toast.h"

namespace Services {
namespace {

// The displayed value as a whole number, or nothing when it is not one.
std::optional<int> ReadInteger(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "1,250" stops at the comma and gives nothing, as does a
    // number too large for int.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The game-services callbacks arrive later on the main thread; the wrapper may be gone.
template <typename Fn>
void WithLeader(const engine::Ref<Leader>& self, Fn&& fn) {
    // Get() gives null once the component is gone, and the callback then does nothing.
    if (Leader* leader = self.Get()) fn(*leader);
}

}  // namespace

void Leader::UseStore(SPP::Spp& store) {
    _store = &store;
    // The store outlives this component, so the handler holds a Ref; a captured plain pointer
    // could dangle.
    store.OnNewBestScore = [self = engine::Ref<Leader>(this)](int /*newBestScore*/) {
        WithLeader(self, [](Leader& l) { l.SubmitNewRecord(); });
    };
}

void Leader::SetMenuRefresh(std::function<void()> refresh) { _menuRefresh = std::move(refresh); }

void Leader::LogIn() {
    _client->SetDebugLog(false);
    _client->Activate();
    _client->Authenticate([self = engine::Ref<Leader>(this)](bool success) {
        if (!success) {
            engine::Log::Write("Login failed");
            return;
        }
        engine::Log::Write("Login Sucess");
        WithLeader(self, [](Leader& l) { l.GetTopScore(); });
    });
}

// Unlike the start-up sign-in, a failure here is shown to the player, who asked for the screen by
// a button.
void Leader::LogInAfterBtn() {
    _client->Authenticate([self = engine::Ref<Leader>(this)](bool success) {
        if (!success) {
            WithLeader(self, [](Leader& l) {
                if (l._languages) Toast::ShowWord(*l._languages, "lgerr");
            });
            return;
        }
        WithLeader(self, [](Leader& l) {
            l.GetTopScore();
            l.OnShowLeaderBoard();
        });
    });
}

void Leader::OnShowLeaderBoard() {
    // Signed out, this hands over to LogInAfterBtn, which comes back here once sign-in succeeds.
    if (_client->IsAuthenticated()) _client->ShowLeaderboardUI(LeaderboardManager::leaderboard_Quorvel);
    else LogInAfterBtn();
}

void Leader::SubmitNewRecord() {
    if (_client->IsAuthenticated()) ReportScore(_store ? _store->GetScore() : 0);
}

// Sends the score of the saved game rather than the best score, to the same leaderboard.
void Leader::SubmitTodayRecord() {
    if (_client->IsAuthenticated()) ReportScore(_store ? _store->GetGameScore() : 0);
}

void Leader::ReportScore(int score) {
    _client->ReportScore(score, LeaderboardManager::leaderboard_Quorvel, [](bool success) {
        engine::Log::Write(success ? "Update Score Success" : "Update Score Fail");
    });
}

void Leader::GetTopScore() {
    // There is no editor on the desktop; only the network can stop the pull.
    if (IsInternetDisconnected()) return;
    _client->LoadScores(LeaderboardManager::leaderboard_Quorvel, platform::LeaderboardStart::TopScores, 5,
                        platform::LeaderboardCollection::Public, platform::LeaderboardTimeSpan::AllTime,
                        [self = engine::Ref<Leader>(this)](const platform::LeaderboardScoreData& data) {
                            WithLeader(self, [&data](Leader& l) { l.LoadTopScoreFromLeaderBoard(data); });
                        });
}

void Leader::LoadTopScoreFromLeaderBoard(const platform::LeaderboardScoreData& data) {
    // A player without an entry on the leaderboard has no score here, and the store stays as it
    // is.
    if (!data.playerScore) return;
    const std::optional<int> online = ReadInteger(data.playerScore->formattedValue);
    if (!online) return;
    if (!_store) return;
    SPP::Spp& spp = *_store;
    // The stored score only ever rises here: 900 in the store against 850 online stops at this
    // line, while 1200 online is adopted.
    if (spp.GetScore() >= *online) return;
    spp.SetScore(*online);
    engine::Log::Write("Top score from the leaderboard: " + std::to_string(*online));
    // Refreshes after the store has changed, so the menu reads the new score.
    if (_menuRefresh) _menuRefresh();
}

bool Leader::IsInternetDisconnected() const { return !_client->IsNetworkReachable(); }

void Leader::OnLogOut() { _client->SignOut(); }

void Leader::BtnLeaderBoard() {
    // The report goes first, so it is requested before the screen opens. Signed out, it does
    // nothing and the next call starts the sign-in.
    SubmitNewRecord();
    OnShowLeaderBoard();
    G::LogEvent(*_analytics, AnalyticsEvents::Open_Leaderboard);
}

}  // namespace Services
