// Crash safety of the SQLite preference store: a writer process is killed with SIGKILL
// at random moments, many times over; after each kill the file must pass SQLite's
// integrity check, open as a store, and hold for every key exactly the value of the
// last write to it that reached the file: every acknowledged write, at most one write
// more, and never a torn value.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "engine/PrefStore.h"
#include "support/SqliteIntegrity.h"
#include "tools/prefs-crash/CrashRecord.h"

extern char** environ;

namespace enginetest {
namespace {
namespace fs = std::filesystem;
using namespace prefscrash;

struct WriterRun {
    bool killed = false;                     // died of our SIGKILL, not on its own
    std::optional<std::uint64_t> lastAcked;  // the last write number it reported
};

// Kills the writer `delayMs` after its start, or after its first acknowledged write
// when `afterFirstWrite` (so a slow start, under a sanitizer say, still gets kills
// in the middle of the write loop).
WriterRun StartAndKill(const std::string& db, std::uint64_t firstSeq, int delayMs, bool afterFirstWrite) {
    WriterRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string seq = std::to_string(firstSeq);
    char* argv[] = {const_cast<char*>(QUORVEL_PREFS_CRASH_WRITER), const_cast<char*>(db.c_str()),
                    const_cast<char*>(seq.c_str()), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, QUORVEL_PREFS_CRASH_WRITER, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return run;
    }
    std::string out;
    char buf[4096];
    // 1: read something, 0: nothing within the timeout, -1: the output ended.
    auto drain = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return 0;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) return -1;
        out.append(buf, static_cast<size_t>(n));
        return 1;
    };
    if (afterFirstWrite) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limit && drain(100) >= 0) {
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (drain(static_cast<int>(std::max<std::int64_t>(left.count(), 0))) < 0) break;
    }
    ::kill(pid, SIGKILL);
    while (drain(5000) > 0) {
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Pipe writes of one short line are atomic, so only whole lines arrive.
    const auto end = out.find_last_of('\n');
    if (end != std::string::npos) {
        const auto start = out.find_last_of('\n', end == 0 ? 0 : end - 1);
        run.lastAcked = std::stoull(out.substr(start == std::string::npos || start == end ? 0 : start + 1));
    }
    return run;
}

// The last write number <= top that went to `key`, if any.
std::optional<std::uint64_t> LastWriteTo(const std::string& key, std::uint64_t top) {
    for (std::uint64_t back = 0; back < 2 * kSlots && back <= top; ++back)
        if (KeyFor(top - back) == key) return top - back;
    return std::nullopt;
}

TEST(PrefsCrash, KilledWriterNeverLeavesATornOrUnreadableStore) {
    const fs::path dir = fs::path(QUORVEL_TEST_SCRATCH) / ("prefs-crash-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "prefs.db").string();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill-timing seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, 40);

    std::optional<std::uint64_t> top;  // the last write number in the file
    int killsWithProgress = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::uint64_t first = top ? *top + 1 : 0;
        const WriterRun run = StartAndKill(db, first, delay(rng), round % 2 == 1);
        ASSERT_TRUE(run.killed) << "the writer must still be running when killed";
        if (run.lastAcked) ++killsWithProgress;
        if (!fs::exists(db)) {  // killed before it created the file: nothing was written
            ASSERT_FALSE(run.lastAcked || top);
            continue;
        }

        ASSERT_EQ(testsupport::IntegrityCheck(db), "ok");
        auto store = engine::OpenSqlitePrefStore(db);
        ASSERT_NE(store, nullptr) << "the store must reopen after a kill";

        std::optional<std::uint64_t> newest;
        const auto all = store->All();
        for (const auto& [key, value] : all) {
            const auto seq = std::holds_alternative<std::int64_t>(value) ? DecodeInt(std::get<std::int64_t>(value))
                                                                         : DecodeString(std::get<std::string>(value));
            ASSERT_TRUE(seq) << "torn or foreign value under " << key;
            ASSERT_EQ(KeyFor(*seq), key);
            newest = std::max(newest.value_or(0), *seq);
        }
        // Every acknowledged write is there; at most the one in flight went further.
        const std::optional<std::uint64_t> floor = run.lastAcked ? run.lastAcked : top;
        if (floor) {
            ASSERT_TRUE(newest);
            EXPECT_GE(*newest, *floor);
            EXPECT_LE(*newest, *floor + 1);
        } else if (newest) {
            EXPECT_EQ(*newest, 0u);
        }
        // And every key holds exactly the last write to it: old or new, nothing else.
        if (newest) {
            for (int slot = 0; slot < kSlots; ++slot)
                for (const std::uint64_t parity : {0u, 1u}) {
                    const std::string key = KeyFor(static_cast<std::uint64_t>(slot) * 2 + parity);
                    const auto expected = LastWriteTo(key, *newest);
                    ASSERT_EQ(store->HasKey(key), expected.has_value()) << key;
                    if (!expected) continue;
                    if (parity) EXPECT_EQ(store->GetString(key), StringValue(*expected)) << key;
                    else EXPECT_EQ(store->GetInt(key), IntValue(*expected)) << key;
                }
        }
        top = newest;
    }
    EXPECT_GE(killsWithProgress, 15) << "too few kills landed mid-loop to prove anything";
    ASSERT_TRUE(top);
    EXPECT_GT(*top, 200u) << "too few writes to prove anything";
    std::printf("crash test: 30 kills, %llu writes, %d kills mid-loop\n", static_cast<unsigned long long>(*top + 1),
                killsWithProgress);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace enginetest
