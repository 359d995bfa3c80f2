#include "platform/gameservices/GameServices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Singleton.h"
#include "platform/gameservices/LeaderboardOverlay.h"
#include "platform/system/ServiceHost.h"

namespace platform {
namespace {

constexpr const char* kPlayerName = "You";

struct State {
    bool debugLog = true;
    bool activated = false;
    bool authenticated = false;
    bool signInSucceeds = true;
    bool reportsSucceed = true;
    bool networkReachable = true;
    std::optional<long long> best;
    std::vector<ScoreReport> reports;
    int shown = 0;
    GameServices::Timing timing;
    std::string file;
};

State& S() {
    static State s;
    static const bool resettable =
        (engine::RegisterTestReset("GameServices", [] { GameServices::ResetForTests(); }), true);
    (void)resettable;
    return s;
}

// Runs `fn` on the main thread `delay` game seconds from now.
void Later(double delay, std::function<void()> fn) {
    ServiceHost& host = ServiceHost::Instance();
    host.Invoke(host.UniqueName("gameservices"), delay, std::move(fn));
}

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

// Written beside and renamed into place, so a crash leaves the old or the new file.
void WriteBest() {
    const State& s = S();
    if (s.file.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(s.file).parent_path(), ec);
    const std::string tmp = s.file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        nlohmann::json doc = nlohmann::json::object();
        if (s.best) doc["best"] = *s.best;
        out << doc.dump() << "\n";
        // A full disk shows only when the buffer goes out: closed before it is judged.
        out.close();
        if (!out) {
            engine::Log::Warn("cannot write the leaderboard file " + tmp);
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, s.file, ec);
    if (ec) engine::Log::Warn("cannot write the leaderboard file " + s.file + ": " + ec.message());
}

LeaderboardEntry PlayerEntry(long long value) {
    return LeaderboardEntry{kPlayerName, value, std::to_string(value), 1, true};
}

}  // namespace

void GameServices::SetDebugLog(bool on) { S().debugLog = on; }
void GameServices::Activate() { S().activated = true; }
bool GameServices::IsActivated() { return S().activated; }

void GameServices::Authenticate(std::function<void(bool success)> done) {
    Later(S().timing.signIn, [done = std::move(done)] {
        State& s = S();
        s.authenticated = s.authenticated || (s.signInSucceeds && s.networkReachable);
        if (done) done(s.authenticated);
    });
}

bool GameServices::IsAuthenticated() { return S().authenticated; }
void GameServices::SignOut() { S().authenticated = false; }

void GameServices::ReportScore(long long score, const std::string& leaderboardId,
                               std::function<void(bool success)> done) {
    Later(S().timing.report, [score, leaderboardId, done = std::move(done)] {
        State& s = S();
        const bool ok = s.authenticated && s.reportsSucceed && s.networkReachable;
        s.reports.push_back(ScoreReport{score, leaderboardId, ok});
        // A leaderboard keeps each player's best.
        if (ok && (!s.best || score > *s.best)) {
            s.best = score;
            WriteBest();
        }
        if (done) done(ok);
    });
}

void GameServices::ShowLeaderboardUI(const std::string& leaderboardId) {
    State& s = S();
    ++s.shown;
    std::vector<LeaderboardEntry> rows;
    if (s.best) rows.push_back(PlayerEntry(*s.best));
    LeaderboardOverlay::Open(leaderboardId, rows);
}

void GameServices::LoadScores(const std::string& leaderboardId, LeaderboardStart /*start*/, int rowCount,
                              LeaderboardCollection /*collection*/, LeaderboardTimeSpan /*timeSpan*/,
                              std::function<void(const LeaderboardScoreData&)> done) {
    Later(S().timing.load, [leaderboardId, rowCount, done = std::move(done)] {
        const State& s = S();
        LeaderboardScoreData data;
        data.leaderboardId = leaderboardId;
        data.valid = s.authenticated && s.networkReachable;
        if (data.valid && s.best) {
            data.playerScore = PlayerEntry(*s.best);
            if (rowCount > 0) data.scores.push_back(*data.playerScore);
        }
        if (done) done(data);
    });
}

bool GameServices::IsNetworkReachable() { return S().networkReachable; }

void GameServices::SetSignInSucceeds(bool succeeds) { S().signInSucceeds = succeeds; }
bool GameServices::signInSucceeds() { return S().signInSucceeds; }
void GameServices::SetReportsSucceed(bool succeed) { S().reportsSucceed = succeed; }
void GameServices::SetNetworkReachable(bool reachable) { S().networkReachable = reachable; }

void GameServices::SetOnlineBest(std::optional<long long> best) {
    S().best = best && *best >= 0 ? best : std::nullopt;
    WriteBest();
}

std::optional<long long> GameServices::OnlineBest() { return S().best; }

std::vector<ScoreReport> GameServices::TakeReports() { return std::exchange(S().reports, {}); }
int GameServices::TakeShownCount() { return std::exchange(S().shown, 0); }

void GameServices::SetTiming(const Timing& timing) { S().timing = timing; }

void GameServices::SetStoreFile(std::string path) {
    State& s = S();
    s.file = std::move(path);
    s.best = s.file.empty() ? std::nullopt : ReadBest(s.file);
}

void GameServices::ResetForTests() { S() = State{}; }

}  // namespace platform
