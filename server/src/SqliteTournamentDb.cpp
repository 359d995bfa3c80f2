#include "SqliteTournamentDb.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace quorvel::server {
namespace {

// Each entry moves the schema one version up; applied in order inside one transaction.
const std::vector<std::string_view> kMigrations = {
    // 1: players, their points per tournament, settled tournaments and rewards.
    "CREATE TABLE players(id TEXT PRIMARY KEY, name TEXT NOT NULL, first_seen INTEGER NOT NULL,"
    " last_seen INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE scores(tournament INTEGER NOT NULL, player TEXT NOT NULL, points INTEGER NOT NULL,"
    " reached INTEGER NOT NULL, PRIMARY KEY(tournament, player)) WITHOUT ROWID;"
    "CREATE TABLE tournaments(idx INTEGER PRIMARY KEY, settled_at INTEGER NOT NULL);"
    "CREATE TABLE rewards(tournament INTEGER NOT NULL, player TEXT NOT NULL, place INTEGER NOT NULL,"
    " coins INTEGER NOT NULL, paid_at INTEGER, PRIMARY KEY(tournament, player)) WITHOUT ROWID;"
    "CREATE INDEX rewards_unpaid ON rewards(player) WHERE paid_at IS NULL;",
    // 2: the last numbered post of each player, so a repeat after a lost reply counts once.
    "ALTER TABLE players ADD COLUMN post_number INTEGER;"
    "ALTER TABLE players ADD COLUMN post_points INTEGER;"
    "ALTER TABLE players ADD COLUMN post_reward INTEGER;",
};

// The WAL is restarted once it holds this much; with the posts of one more batch it
// stays within a few times this on disk.
// NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): a constant
constexpr std::int64_t kWalBoundBytes = 16 * 1024 * 1024;
// In frames of the 1 KiB pages a new file gets (a frame is a page and 24 bytes);
// a file with larger pages restarts later in bytes, never earlier.
constexpr int kWalBoundFrames = static_cast<int>(kWalBoundBytes / (1024 + 24));
constexpr std::chrono::milliseconds kCheckpointEvery{250};
constexpr std::int64_t kReportEverySeconds = 10;

bool Done(SqliteStatement& stmt) {
    const int rc = stmt.Step();
    stmt.Reset();
    return rc == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<SqliteTournamentDb> SqliteTournamentDb::Open(const std::string& path, const std::string& synchronous,
                                                             std::string& error) {
    // One server per file: the in-memory ranking assumes it is the only writer. The
    // lock is taken on the database file itself, so every name of it (a symbolic or a
    // hard link, a relative path) meets the same lock, and there is no lock file that
    // could be deleted under a running server. SQLite's own locks are POSIX record
    // locks, which are independent of flock on Linux.
    const int lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        error = path + ": cannot be opened (" + std::generic_category().message(errno) + ")";
        return nullptr;
    }
    const auto fail = [&](std::string why) -> std::unique_ptr<SqliteTournamentDb> {
        ::close(lockFd);
        error = std::move(why);
        return nullptr;
    };
    struct stat opened {};
    if (::fstat(lockFd, &opened) != 0 || !S_ISREG(opened.st_mode)) return fail(path + ": not a regular file");
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) return fail(path + ": already in use by another server");
    std::error_code ec;
    const std::string realPath = std::filesystem::canonical(path, ec).string();
    struct stat named {};
    if (ec || ::stat(realPath.c_str(), &named) != 0 || named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
        return fail(path + ": the file changed while it was opened");
    }
    // SQLite gets the resolved name, so its -wal and -shm files lie next to the real file.
    auto db = SqliteDb::Open(realPath, error);
    if (!db) return fail(path + ": " + error);
    std::unique_ptr<SqliteTournamentDb> store(new SqliteTournamentDb(std::move(db), lockFd, realPath));
    if (opened.st_size == 0) store->startNote_ = realPath + " was empty: a new database";
    // WAL with synchronous=NORMAL: a commit is in the file (the OS's cache) before it
    // is answered, so a killed process loses nothing; a power cut can lose the
    // commits since the WAL was last flushed (at each checkpoint). FULL flushes every
    // (group) commit as well.
    const std::string level = synchronous == "full" ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    // Small pages for a new file (an existing one keeps its own): a post rewrites a
    // page of each of two tables at random, and a commit copies whole pages.
    if (!store->db_->Run("PRAGMA page_size=1024") || !store->db_->Run("PRAGMA journal_mode=WAL") ||
        !store->db_->Run(level) || !store->db_->Run("PRAGMA busy_timeout=5000") ||
        !store->db_->Run("PRAGMA wal_autocheckpoint=0") ||
        // A WAL restarted after a burst is cut back to this size.
        !store->db_->Run("PRAGMA journal_size_limit=" + std::to_string(kWalBoundBytes)) ||
        // Posts touch players at random: a cache that holds the tables of a busy week
        // (about 100 bytes a player) saves a read of the file for most of them.
        !store->db_->Run("PRAGMA cache_size=-32768")) {
        error = path + ": " + store->db_->LastError();
        return nullptr;
    }
    sqlite3_wal_hook(
        store->db_->Handle(),
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<SqliteTournamentDb*>(self)->walFrames_.store(frames, std::memory_order_relaxed);
            return SQLITE_OK;
        },
        store.get());
    // A connection checkpoints only a WAL it has opened, which takes a read: without
    // one sqlite3_wal_checkpoint_v2 answers OK and copies nothing.
    auto checkpointDb = SqliteDb::Open(realPath, error);
    if (!checkpointDb || !checkpointDb->Run("PRAGMA busy_timeout=5000") ||
        !checkpointDb->Run("SELECT count(*) FROM sqlite_master")) {
        error = path + ": " + (checkpointDb ? checkpointDb->LastError() : error);
        return nullptr;
    }
    store->checkpointer_ = std::thread(
        [raw = store.get(), cdb = std::move(checkpointDb)]() mutable { raw->CheckpointLoop(std::move(cdb)); });
    return store;
}

SqliteTournamentDb::~SqliteTournamentDb() {
    {
        const std::lock_guard lock(checkpointMutex_);
        stopping_ = true;
    }
    checkpointWake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    // Statements must go before the connection; the lock goes last.
    begin_ = {}, commit_ = {}, rollback_ = {};
    readScore_ = {}, upsertPlayer_ = {}, upsertScore_ = {}, claimRewards_ = {}, readMark_ = {}, writeMark_ = {};
    db_.reset();
    ::close(lockFd_);
}

bool SqliteTournamentDb::FileStillOurs() {
    if (gone_.load()) return false;
    struct stat opened {};
    struct stat named {};
    std::string why;
    if (::fstat(lockFd_, &opened) != 0) {
        why = "cannot be checked";
    } else if (::stat(realPath_.c_str(), &named) != 0) {
        why = errno == ENOENT ? std::string("was deleted")
                              : std::string("cannot be found (") + std::generic_category().message(errno) + ")";
    } else if (named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
        why = "was replaced by another file";
    } else if (opened.st_nlink == 0) {
        why = "was deleted";
    } else {
        return true;
    }
    const std::lock_guard lock(goneMutex_);
    if (!gone_.load()) {
        goneReason_ = realPath_ + " " + why + " while the server ran; posts are refused until it is restarted";
        (void)std::fprintf(stderr, "quorvel-server: the database %s\n", goneReason_.c_str());
        gone_.store(true);
    }
    return false;
}

void SqliteTournamentDb::ReportCheckpoint(const char* kind, int rc, int log, int checkpointed) {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::int64_t last = lastReport_.load();
    if (now - last < kReportEverySeconds || !lastReport_.compare_exchange_strong(last, now)) return;
    (void)std::fprintf(stderr, "quorvel-server: %s checkpoint behind (%s): WAL %d frames, %d copied to the database\n",
                       kind, sqlite3_errstr(rc), log, checkpointed);
}

void SqliteTournamentDb::BoundWal() {
    if (walFrames_.load(std::memory_order_relaxed) < kWalBoundFrames) return;
    // RESTART copies what the background checkpoints have not copied yet and makes the
    // next commit write the WAL from its beginning; it runs between transactions, so
    // only the posts arriving meanwhile wait for it.
    int log = -1;
    int checkpointed = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db_->Handle(), nullptr, SQLITE_CHECKPOINT_RESTART, &log, &checkpointed);
    if (rc == SQLITE_OK && log >= 0 && checkpointed >= log) {
        walFrames_.store(0, std::memory_order_relaxed);
        return;
    }
    // SQLITE_BUSY at once while the background checkpoint runs: the next commit tries
    // again. Only a WAL well past its bound is worth a word.
    if (walFrames_.load(std::memory_order_relaxed) >= 2 * kWalBoundFrames) {
        ReportCheckpoint("WAL bound", rc, log, checkpointed);
    }
}

void SqliteTournamentDb::CheckpointLoop(std::unique_ptr<SqliteDb> db) {
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        checkpointWake_.wait_for(lock, kCheckpointEvery);
        lock.unlock();
        if (FileStillOurs()) {
            // PASSIVE never blocks the writer; it copies most of the WAL in the
            // background, so the writer's own bound seldom has much left to copy.
            int log = -1;
            int checkpointed = -1;
            const int rc =
                sqlite3_wal_checkpoint_v2(db->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &checkpointed);
            // A log of -1 means this connection has no WAL open and copied nothing;
            // BUSY, that the writer's own checkpoint runs.
            if (rc != SQLITE_BUSY && (rc != SQLITE_OK || log < 0 || log - checkpointed > 2 * kWalBoundFrames)) {
                ReportCheckpoint("background", rc, log, checkpointed);
            }
        }
        lock.lock();
    }
}

const std::vector<std::string_view>& SqliteTournamentDb::Migrations() const { return kMigrations; }

std::string SqliteTournamentDb::LastError() const {
    if (gone_.load()) {
        const std::lock_guard lock(goneMutex_);
        return goneReason_;
    }
    return db_->LastError();
}

bool SqliteTournamentDb::BeginMigration() {
    return db_->Run("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)") &&
           db_->Run("BEGIN IMMEDIATE");
}

std::optional<std::int64_t> SqliteTournamentDb::SchemaVersion() {
    SqliteStatement read = db_->Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (!read.Valid() || read.Step() != SQLITE_ROW) return std::nullopt;
    return read.ColumnInt(0);
}

bool SqliteTournamentDb::RunScript(std::string_view script) {
    // A fixed script of several statements, each prepared in turn.
    while (!script.empty()) {
        const std::size_t end = script.find(';');
        const std::string_view one = script.substr(0, end == std::string_view::npos ? script.size() : end + 1);
        if (!db_->Run(one)) return false;
        script.remove_prefix(one.size());
    }
    return true;
}

bool SqliteTournamentDb::SetSchemaVersion(std::int64_t version) {
    if (!db_->Run("DELETE FROM schema_version")) return false;
    SqliteStatement write = db_->Prepare("INSERT INTO schema_version(version) VALUES(?)");
    return write.Valid() && write.Bind(1, version).Step() == SQLITE_DONE;
}

bool SqliteTournamentDb::Prepare(std::string& error) {
    begin_ = db_->Prepare("BEGIN IMMEDIATE");
    commit_ = db_->Prepare("COMMIT");
    rollback_ = db_->Prepare("ROLLBACK");
    readScore_ = db_->Prepare(
        "SELECT s.points, s.reached, p.name FROM scores s JOIN players p ON p.id = s.player"
        " WHERE s.tournament = ?1 AND s.player = ?2");
    upsertPlayer_ = db_->Prepare(
        "INSERT INTO players(id, name, first_seen, last_seen) VALUES(?1, ?2, ?3, ?3)"
        " ON CONFLICT(id) DO UPDATE SET name = excluded.name, last_seen = excluded.last_seen");
    upsertScore_ = db_->Prepare(
        "INSERT INTO scores(tournament, player, points, reached) VALUES(?1, ?2, ?3, ?4)"
        " ON CONFLICT(tournament, player) DO UPDATE SET points = excluded.points, reached = excluded.reached");
    claimRewards_ =
        db_->Prepare("UPDATE rewards SET paid_at = ?1 WHERE player = ?2 AND paid_at IS NULL RETURNING coins");
    readMark_ = db_->Prepare(
        "SELECT post_number, post_points, post_reward FROM players WHERE id = ?1 AND post_number IS NOT NULL");
    writeMark_ = db_->Prepare("UPDATE players SET post_number = ?2, post_points = ?3, post_reward = ?4 WHERE id = ?1");
    if (!begin_.Valid() || !commit_.Valid() || !rollback_.Valid() || !readScore_.Valid() || !upsertPlayer_.Valid() ||
        !upsertScore_.Valid() || !claimRewards_.Valid() || !readMark_.Valid() || !writeMark_.Valid()) {
        error = "cannot prepare statements: " + db_->LastError();
        return false;
    }
    SqliteStatement next = db_->Prepare("SELECT COALESCE(MAX(reached), 0) FROM scores");
    if (!next.Valid() || next.Step() != SQLITE_ROW) {
        error = db_->LastError();
        return false;
    }
    nextReached_ = next.ColumnInt(0) + 1;
    return true;
}

bool SqliteTournamentDb::BeginPost(std::int64_t, const std::string&) {
    // A stat per transaction: a post is never answered as stored in a file that is
    // no longer the database.
    if (!FileStillOurs()) return false;
    // The statements are prepared once the schema exists, on the first transaction after it.
    if (!begin_.Valid()) {
        std::string error;
        if (!Prepare(error)) return false;
    }
    return Done(begin_);
}

bool SqliteTournamentDb::BeginSettle() { return BeginPost(0, {}); }

bool SqliteTournamentDb::Commit() {
    const bool committed = commit_.Valid() ? Done(commit_) : db_->Run("COMMIT");
    if (committed) BoundWal();
    return committed;
}

void SqliteTournamentDb::Rollback() {
    if (rollback_.Valid()) {
        Done(rollback_);
    } else {
        db_->Run("ROLLBACK");
    }
}

std::optional<std::vector<std::int64_t>> SqliteTournamentDb::Unsettled(std::int64_t before) {
    SqliteStatement ended = db_->Prepare(
        "SELECT DISTINCT tournament FROM scores WHERE tournament < ?1"
        " AND tournament NOT IN (SELECT idx FROM tournaments) ORDER BY tournament");
    if (!ended.Valid()) return std::nullopt;
    ended.Bind(1, before);
    std::vector<std::int64_t> tournaments;
    int rc = SQLITE_ROW;
    while ((rc = ended.Step()) == SQLITE_ROW) tournaments.push_back(ended.ColumnInt(0));
    if (rc != SQLITE_DONE) return std::nullopt;
    return tournaments;
}

std::optional<std::vector<std::string>> SqliteTournamentDb::Leaders(std::int64_t tournament, std::size_t count) {
    SqliteStatement winners = db_->Prepare(
        "SELECT player FROM scores WHERE tournament = ?1 AND points > 0 ORDER BY points DESC, reached ASC LIMIT ?2");
    if (!winners.Valid()) return std::nullopt;
    winners.Bind(1, tournament).Bind(2, static_cast<std::int64_t>(count));
    std::vector<std::string> top;
    int rc = SQLITE_ROW;
    while ((rc = winners.Step()) == SQLITE_ROW) top.push_back(winners.ColumnText(0));
    if (rc != SQLITE_DONE) return std::nullopt;
    return top;
}

bool SqliteTournamentDb::Award(std::int64_t tournament, const std::string& player, std::int64_t place,
                               std::int64_t coins) {
    SqliteStatement award = db_->Prepare(
        "INSERT OR IGNORE INTO rewards(tournament, player, place, coins, paid_at) VALUES(?1, ?2, ?3, ?4, NULL)");
    return award.Valid() &&
           award.Bind(1, tournament).Bind(2, player).Bind(3, place).Bind(4, coins).Step() == SQLITE_DONE;
}

bool SqliteTournamentDb::MarkSettled(std::int64_t tournament, std::int64_t now) {
    SqliteStatement settle = db_->Prepare("INSERT OR IGNORE INTO tournaments(idx, settled_at) VALUES(?1, ?2)");
    return settle.Valid() && settle.Bind(1, tournament).Bind(2, now).Step() == SQLITE_DONE;
}

std::optional<std::int64_t> SqliteTournamentDb::LastSettled() {
    SqliteStatement read = db_->Prepare("SELECT COUNT(*), COALESCE(MAX(idx), 0) FROM tournaments");
    if (!read.Valid() || read.Step() != SQLITE_ROW) return std::nullopt;
    return read.ColumnInt(0) == 0 ? std::numeric_limits<std::int64_t>::min() : read.ColumnInt(1);
}

std::optional<ScoreRead> SqliteTournamentDb::ReadScore(std::int64_t tournament, const std::string& player) {
    // Only this process writes the file and it never posts into a settled
    // tournament, so `settled` stays false.
    ScoreRead read;
    readScore_.Bind(1, tournament).Bind(2, player);
    const int rc = readScore_.Step();
    if (rc == SQLITE_ROW) {
        read.score = Ranking::Entry{player, readScore_.ColumnText(2), readScore_.ColumnInt(0), readScore_.ColumnInt(1)};
    }
    readScore_.Reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
    return read;
}

// Counts in memory, so a transaction that is rolled back leaves a gap. That does no harm, as
// `reached` is only compared to break ties.
std::optional<std::int64_t> SqliteTournamentDb::NextReached() { return nextReached_++; }

bool SqliteTournamentDb::WriteScore(std::int64_t tournament, const Ranking::Entry& entry, std::int64_t now,
                                    bool player) {
    if (player) {
        upsertPlayer_.Bind(1, entry.id).Bind(2, entry.name).Bind(3, now);
        if (!Done(upsertPlayer_)) return false;
    }
    upsertScore_.Bind(1, tournament).Bind(2, entry.id).Bind(3, entry.points).Bind(4, entry.reached);
    return Done(upsertScore_);
}

std::optional<std::int64_t> SqliteTournamentDb::ClaimRewards(const std::string& player, std::int64_t now) {
    claimRewards_.Bind(1, now).Bind(2, player);
    std::int64_t coins = 0;
    int rc = SQLITE_ROW;
    while ((rc = claimRewards_.Step()) == SQLITE_ROW) coins += claimRewards_.ColumnInt(0);
    claimRewards_.Reset();
    if (rc != SQLITE_DONE) return std::nullopt;
    return coins;
}

std::optional<std::optional<PostMark>> SqliteTournamentDb::ReadPostMark(const std::string& player) {
    readMark_.Bind(1, player);
    const int rc = readMark_.Step();
    std::optional<PostMark> mark;
    if (rc == SQLITE_ROW) mark = PostMark{readMark_.ColumnInt(0), readMark_.ColumnInt(1), readMark_.ColumnInt(2)};
    readMark_.Reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
    return mark;
}

bool SqliteTournamentDb::WritePostMark(const std::string& player, const PostMark& mark) {
    writeMark_.Bind(1, player).Bind(2, mark.number).Bind(3, mark.points).Bind(4, mark.reward);
    return Done(writeMark_);
}

std::optional<RankAndTop> SqliteTournamentDb::ReadRankAndTop(std::int64_t tournament, const Ranking::Entry& entry,
                                                             std::size_t count) {
    SqliteStatement rank = db_->Prepare(
        "SELECT COUNT(*) FROM scores WHERE tournament = ?1 AND (points > ?2 OR (points = ?2 AND reached < ?3))");
    SqliteStatement top = db_->Prepare(
        "SELECT p.name, s.points FROM scores s JOIN players p ON p.id = s.player WHERE s.tournament = ?1"
        " ORDER BY s.points DESC, s.reached ASC LIMIT ?2");
    if (!rank.Valid() || !top.Valid()) return std::nullopt;
    if (rank.Bind(1, tournament).Bind(2, entry.points).Bind(3, entry.reached).Step() != SQLITE_ROW) return std::nullopt;
    RankAndTop result;
    result.rank = rank.ColumnInt(0);
    top.Bind(1, tournament).Bind(2, static_cast<std::int64_t>(count));
    int rc = SQLITE_ROW;
    while ((rc = top.Step()) == SQLITE_ROW) result.top.push_back({top.ColumnText(0), top.ColumnInt(1)});
    if (rc != SQLITE_DONE) return std::nullopt;
    return result;
}

std::optional<std::vector<Ranking::Entry>> SqliteTournamentDb::LoadRanking(std::int64_t tournament) {
    SqliteStatement read = db_->Prepare(
        "SELECT s.player, p.name, s.points, s.reached FROM scores s JOIN players p ON p.id = s.player"
        " WHERE s.tournament = ?1");
    SqliteStatement count = db_->Prepare("SELECT COUNT(*) FROM scores WHERE tournament = ?1");
    if (!read.Valid() || !count.Valid() || count.Bind(1, tournament).Step() != SQLITE_ROW) return std::nullopt;
    read.Bind(1, tournament);
    std::vector<Ranking::Entry> entries;
    // Sized at once: a million players would otherwise be copied over and over as it grows.
    entries.reserve(static_cast<std::size_t>(count.ColumnInt(0)));
    int rc = SQLITE_ROW;
    while ((rc = read.Step()) == SQLITE_ROW) {
        entries.push_back({read.ColumnText(0), read.ColumnText(1), read.ColumnInt(2), read.ColumnInt(3)});
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    return entries;
}

std::optional<std::vector<std::string>> SqliteTournamentDb::UnpaidPlayers() {
    SqliteStatement read = db_->Prepare("SELECT DISTINCT player FROM rewards WHERE paid_at IS NULL");
    if (!read.Valid()) return std::nullopt;
    std::vector<std::string> players;
    int rc = SQLITE_ROW;
    while ((rc = read.Step()) == SQLITE_ROW) players.push_back(read.ColumnText(0));
    if (rc != SQLITE_DONE) return std::nullopt;
    return players;
}

}  // namespace quorvel::server
