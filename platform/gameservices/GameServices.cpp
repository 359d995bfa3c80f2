/*
 * Plays a game-services client in memory. Sign-in, reports and score loads go through Later, and
 * their closures read the scripted flags when they run, not when they were requested, so a flag
 * changed in between still counts. They share best_, the player's single entry: a successful
 * report can raise it, WriteBest saves it, and loads and the leaderboard screen turn it into a
 * row. Sign in before reporting or loading, as both fail while authenticated_ is false.
 */
#include "platform/gameservices/GameServices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/gameservices/LeaderboardOverlay.h"
#include "platform/system/ServiceHost.h"

namespace platform {
namespace {

constexpr const char* kPlayerName = "You";

// Parsing without exceptions turns broken text into a discarded value, which is not an object and
// so ends at the warning. A file that does not open returns quietly, as on a first run. Only whole
// numbers from 0 up pass: 120 is kept, 12.5 and -3 are not.
std::optional<long long> ReadBest(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_object() && doc.contains("best") && doc["best"].is_number_integer()) {
        const long long best = doc["best"].get<long long>();
        if (best >= 0) return best;
    }
    engine::Log::Warn("leaderboard file " + path + " is not readable; starting without an entry");
    return std::nullopt;
}

LeaderboardEntry PlayerEntry(long long value) {
    return LeaderboardEntry{kPlayerName, value, std::to_string(value), 1, true};
}

}  // namespace

void GameServices::Later(double delay, std::function<void()> fn) {
    RunLater(host_, alive_, "gameservices", delay, std::move(fn));
}

// Written beside and renamed into place, so a crash leaves the old or the new file.
void GameServices::WriteBest() const {
    if (file_.empty()) return;
    std::error_code ec;
    // An error here needs no check: if the folder is missing, the open below fails and is
    // reported.
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
    const std::string tmp = file_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        nlohmann::json doc = nlohmann::json::object();
        if (best_) doc["best"] = *best_;
        out << doc.dump() << "\n";
        // A full disk shows only when the buffer goes out: closed before it is judged.
        out.close();
        if (!out) {
            engine::Log::Warn("cannot write the leaderboard file " + tmp);
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, file_, ec);
    if (ec) engine::Log::Warn("cannot write the leaderboard file " + file_ + ": " + ec.message());
}

void GameServices::SetDebugLog(bool on) { debugLog_ = on; }
void GameServices::Activate() { activated_ = true; }
bool GameServices::IsActivated() const { return activated_; }

void GameServices::Authenticate(std::function<void(bool success)> done) {
    Later(timing_.signIn, [this, done = std::move(done)] {
        // Once signed in, later attempts succeed even when scripted to fail; SignOut clears that.
        authenticated_ = authenticated_ || (signInSucceeds_ && networkReachable_);
        if (done) done(authenticated_);
    });
}

bool GameServices::IsAuthenticated() const { return authenticated_; }
void GameServices::SignOut() { authenticated_ = false; }

void GameServices::ReportScore(long long score, const std::string& leaderboardId,
                               std::function<void(bool success)> done) {
    Later(timing_.report, [this, score, leaderboardId, done = std::move(done)] {
        const bool ok = authenticated_ && reportsSucceed_ && networkReachable_;
        reports_.push_back(ScoreReport{score, leaderboardId, ok});
        // A leaderboard keeps each player's best.
        if (ok && (!best_ || score > *best_)) {
            // With a best of 120, a report of 90 succeeds but changes nothing, while 150 replaces
            // it and is saved.
            best_ = score;
            WriteBest();
        }
        if (done) done(ok);
    });
}

void GameServices::ShowLeaderboardUI(const std::string& leaderboardId) {
    ++shown_;
    std::vector<LeaderboardEntry> rows;
    // The rows are a copy taken now; a board already open does not follow later scores. Signing in
    // is not required.
    if (best_) rows.push_back(PlayerEntry(*best_));
    if (auto* open = ShownBoard()) open->Close();
    board_ = LeaderboardOverlay::Open(words_, leaderboardId, rows);
}

LeaderboardOverlay* GameServices::ShownBoard() const { return board_.Get(); }

void GameServices::LoadScores(const std::string& leaderboardId, LeaderboardStart /*start*/, int rowCount,
                              LeaderboardCollection /*collection*/, LeaderboardTimeSpan /*timeSpan*/,
                              std::function<void(const LeaderboardScoreData&)> done) {
    Later(timing_.load, [this, leaderboardId, rowCount, done = std::move(done)] {
        LeaderboardScoreData data;
        data.leaderboardId = leaderboardId;
        data.valid = authenticated_ && networkReachable_;
        if (data.valid && best_) {
            data.playerScore = PlayerEntry(*best_);
            // A rowCount of 0 still delivers the player's own entry, just no rows; with no best,
            // the result is valid but empty.
            if (rowCount > 0) data.scores.push_back(*data.playerScore);
        }
        if (done) done(data);
    });
}

bool GameServices::IsNetworkReachable() const { return networkReachable_; }

void GameServices::SetSignInSucceeds(bool succeeds) { signInSucceeds_ = succeeds; }
bool GameServices::signInSucceeds() const { return signInSucceeds_; }
void GameServices::SetReportsSucceed(bool succeed) { reportsSucceed_ = succeed; }
void GameServices::SetNetworkReachable(bool reachable) { networkReachable_ = reachable; }

void GameServices::SetOnlineBest(std::optional<long long> best) {
    // Unlike a report, this can lower the entry. A negative value counts as none, matching what
    // ReadBest accepts.
    best_ = best && *best >= 0 ? best : std::nullopt;
    WriteBest();
}

std::optional<long long> GameServices::OnlineBest() const { return best_; }

std::vector<ScoreReport> GameServices::TakeReports() { return std::exchange(reports_, {}); }
int GameServices::TakeShownCount() { return std::exchange(shown_, 0); }

void GameServices::SetTiming(const Timing& timing) { timing_ = timing; }

void GameServices::SetStoreFile(std::string path) {
    file_ = std::move(path);
    // The file replaces the entry in memory, so call this before SetOnlineBest; an empty path
    // clears it.
    best_ = file_.empty() ? std::nullopt : ReadBest(file_);
}

}  // namespace platform
