// A recorded session of play (merges, a pair, the hammer, the recycle bin, a blast, a
// rocket, the daily reward, a theme purchase) replayed by the whole game on a file store,
// killed with SIGKILL right after each write the store makes. Every time, the reopened
// store must be whole and exactly as it was after the last committed step, with every
// value pair agreeing and a readable saved game: no torn pair, no coins lost or paid twice.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "StoreFiles.h"
#include "support/SqliteIntegrity.h"
#include "engine/PrefStore.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Scramble.h"

extern char** environ;

namespace {
using nlohmann::json;
using SPP::Keys;

// Runs the session; the exit status as waitpid gives it, and its standard output.
int RunSession(const std::string& db, long killAt, const std::string& commits, std::string& out) {
    const std::string outFile = db + ".out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string kill = std::to_string(killAt);
    std::vector<std::string> args = {QUORVEL_PREFS_CRASH_SESSION, db, QUORVEL_PREFS_CRASH_SCRIPT, kill};
    if (!commits.empty()) args.push_back(commits);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, QUORVEL_PREFS_CRASH_SESSION, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(outFile);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return status;
}

json Snapshot(const engine::PrefStore& store) {
    json out = json::object();
    for (const auto& [key, value] : store.All()) {
        if (const auto* i = std::get_if<std::int64_t>(&value)) out[key] = *i;
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

// Every value pair present agrees, and the saved game reads back: what a torn step breaks.
std::string WhatIsInconsistent(const json& s) {
    const std::pair<const char*, const char*> pairs[] = {
        {Keys::Coin, Keys::SCoin},
        {Keys::Score, Keys::SScore},
        {Keys::GameScore, Keys::GameSScore},
        {Keys::WeekScore, Keys::WeekSScore},
        {Keys::RewardBoxCount, Keys::SRewardBoxCount},
        {Keys::GameSavedHeart, Keys::SGameSavedHeart},
        {Keys::IsFirstInstall, Keys::SIsFirstInstall},
        {Keys::GameSavedGrants, Keys::SGameSavedGrants},
        {Keys::LastDailyRewardIndex, Keys::SLastDailyRewardIndex},
    };
    for (const auto& [plain, scrambled] : pairs) {
        if (s.contains(plain) != s.contains(scrambled)) return std::string("half a pair: ") + plain;
        if (!s.contains(plain)) continue;
        if (!s[plain].is_number_integer() || !s[scrambled].is_string() ||
            SPP::Scramble::GetIntFromString(s[scrambled].get<std::string>()) != s[plain].get<int>())
            return std::string("a pair that disagrees: ") + plain;
    }
    if (s.contains(Keys::GameSaved)) {
        const std::string board = s[Keys::GameSaved].get<std::string>();
        if (board.size() != 25 || board.find_first_not_of("01234567") != std::string::npos)
            return "an unreadable board: " + board;
        if (!s.contains(Keys::GameScore)) return "a board without its score";
    }
    if (s.contains(Keys::GameSavedDice)) {
        const std::string tray = s[Keys::GameSavedDice].get<std::string>();
        if (tray.empty() || tray.size() > 2 || tray.find_first_not_of("1234567") != std::string::npos)
            return "an unreadable tray: " + tray;
    }
    return {};
}

TEST(SessionCrash, AKillAfterAnyStoreWriteLeavesTheLastWholeStep) {
    storetest::StoreFolder folder;
    const std::string reference = folder.Path("reference.db");
    const std::string commitsFile = folder.Path("commits.txt");
    std::string out;
    ASSERT_EQ(RunSession(reference, 0, commitsFile, out), 0) << out;
    const long writes = std::stol(out);
    ASSERT_GT(writes, 100) << "too short a session to prove anything";

    // The states the store passes through, one per committed step.
    std::vector<std::pair<long, json>> steps;
    std::ifstream commits(commitsFile);
    for (std::string line; std::getline(commits, line);) {
        const auto space = line.find(' ');
        steps.emplace_back(std::stol(line.substr(0, space)), json::parse(line.substr(space + 1)));
        ASSERT_EQ(WhatIsInconsistent(steps.back().second), "") << "committed after write " << steps.back().first;
    }
    ASSERT_GT(steps.size(), 20u);
    ASSERT_EQ(steps.back().first, writes) << "the last write is a commit";
    // Several keys change in most steps: fewer commits than writes.
    EXPECT_LT(steps.size() * 2, static_cast<size_t>(writes));

    int kills = 0;
    for (long n = 1; n <= writes; n += QUORVEL_SESSION_KILL_STRIDE) {
        SCOPED_TRACE("killed after write " + std::to_string(n));
        const std::string db = folder.Path("kill" + std::to_string(n) + ".db");
        const int status = RunSession(db, n, "", out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status << ": " << out;
        ++kills;
        ASSERT_EQ(testsupport::IntegrityCheck(db), "ok");
        auto store = engine::OpenSqlitePrefStore(db);
        ASSERT_NE(store, nullptr);
        json expected = json::object();
        for (const auto& [at, state] : steps)
            if (at <= n) expected = state;
        const json found = Snapshot(*store);
        ASSERT_EQ(WhatIsInconsistent(found), "");
        ASSERT_EQ(found, expected) << "not the state after the last whole step";
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm", ".out"}) std::filesystem::remove(db + suffix);
    }
    std::printf("session crash test: %ld store writes, %zu steps, %d kills\n", writes, steps.size(), kills);
}

}  // namespace
