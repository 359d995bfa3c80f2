#include "TournamentStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "quorvel/protocol/RankingPayload.h"

namespace quorvel::server {
namespace {

constexpr std::int64_t kPointsCap = std::numeric_limits<std::int32_t>::max();

// Each entry moves the schema one version up; applied in order inside one transaction.
constexpr std::string_view kMigrations[] = {
    // 1: players, their points per tournament, settled tournaments and rewards.
    "CREATE TABLE players(id TEXT PRIMARY KEY, name TEXT NOT NULL, first_seen INTEGER NOT NULL,"
    " last_seen INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE scores(tournament INTEGER NOT NULL, player TEXT NOT NULL, points INTEGER NOT NULL,"
    " reached INTEGER NOT NULL, PRIMARY KEY(tournament, player)) WITHOUT ROWID;"
    "CREATE TABLE tournaments(idx INTEGER PRIMARY KEY, settled_at INTEGER NOT NULL);"
    "CREATE TABLE rewards(tournament INTEGER NOT NULL, player TEXT NOT NULL, place INTEGER NOT NULL,"
    " coins INTEGER NOT NULL, paid_at INTEGER, PRIMARY KEY(tournament, player)) WITHOUT ROWID;"
    "CREATE INDEX rewards_unpaid ON rewards(player) WHERE paid_at IS NULL;",
};
static_assert(std::size(kMigrations) == TournamentStore::kSchemaVersion);

// Runs a fixed script of several statements, each prepared in turn.
bool RunScript(SqliteDb& db, std::string_view script) {
  while (!script.empty()) {
    const std::size_t end = script.find(';');
    const std::string_view one = script.substr(0, end == std::string_view::npos ? script.size() : end + 1);
    if (!db.Run(one)) return false;
    script.remove_prefix(one.size());
  }
  return true;
}

}  // namespace

std::unique_ptr<TournamentStore> TournamentStore::Open(const ServerConfig& config, const Clock& clock,
                                                       std::string& error) {
  // One server per database: the in-memory ranking assumes it is the only writer.
  const std::string lockPath = config.dbPath + ".lock";
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) {
    error = lockPath + ": cannot be opened";
    return nullptr;
  }
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd);
    error = config.dbPath + ": already in use by another server";
    return nullptr;
  }
  auto db = SqliteDb::Open(config.dbPath, error);
  if (!db) {
    ::close(lockFd);
    error = config.dbPath + ": " + error;
    return nullptr;
  }
  std::unique_ptr<TournamentStore> store(new TournamentStore(config, clock, std::move(db), lockFd));
  // WAL with synchronous=NORMAL: a commit is durable against a killed process
  // (only a power cut can lose the last ones) at a fraction of FULL's cost.
  if (!store->db_->Run("PRAGMA journal_mode=WAL") || !store->db_->Run("PRAGMA synchronous=NORMAL") ||
      !store->db_->Run("PRAGMA busy_timeout=5000") || !store->db_->Run("PRAGMA wal_autocheckpoint=0")) {
    error = config.dbPath + ": " + store->db_->LastError();
    return nullptr;
  }
  if (!store->Migrate(error) || !store->PrepareStatements(error)) return nullptr;
  auto checkpointDb = SqliteDb::Open(config.dbPath, error);
  if (!checkpointDb || !checkpointDb->Run("PRAGMA busy_timeout=5000")) {
    error = config.dbPath + ": " + error;
    return nullptr;
  }
  store->checkpointer_ = std::thread(
      [raw = store.get(), cdb = std::move(checkpointDb)]() mutable { raw->CheckpointLoop(std::move(cdb)); });
  const std::int64_t now = clock.NowSeconds();
  if (!store->EnterTournament(store->schedule_.IndexAt(now), now)) {
    error = config.dbPath + ": " + store->db_->LastError();
    return nullptr;
  }
  return store;
}

TournamentStore::TournamentStore(const ServerConfig& config, const Clock& clock, std::unique_ptr<SqliteDb> db,
                                 int lockFd)
    : config_(config),
      clock_(clock),
      schedule_(config.tournamentStart, config.tournamentLength),
      db_(std::move(db)),
      lockFd_(lockFd) {
  for (std::size_t i = 0; i < prizeTexts_.size(); ++i) prizeTexts_[i] = std::to_string(config.prizes[i]);
}

TournamentStore::~TournamentStore() {
  {
    const std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWake_.notify_all();
  if (checkpointer_.joinable()) checkpointer_.join();
  // Statements must go before the connection; the lock goes last.
  begin_ = {}, commit_ = {}, rollback_ = {};
  upsertPlayer_ = {}, upsertScore_ = {}, payRewards_ = {};
  db_.reset();
  ::close(lockFd_);
}

void TournamentStore::CheckpointLoop(std::unique_ptr<SqliteDb> db) {
  std::unique_lock lock(checkpointMutex_);
  while (!stopping_) {
    checkpointWake_.wait_for(lock, std::chrono::milliseconds(250));
    lock.unlock();
    // PASSIVE never blocks the writer; the writer restarts the WAL from the
    // beginning once a checkpoint has caught up.
    sqlite3_wal_checkpoint_v2(db->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
}

bool TournamentStore::Migrate(std::string& error) {
  if (!db_->Run("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)")) {
    error = db_->LastError();
    return false;
  }
  SqliteStatement read = db_->Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
  if (!read.Valid() || read.Step() != SQLITE_ROW) {
    error = db_->LastError();
    return false;
  }
  const std::int64_t version = read.ColumnInt(0);
  read = {};
  if (version > kSchemaVersion) {
    error = "database schema version " + std::to_string(version) + " is newer than this server (" +
            std::to_string(kSchemaVersion) + ")";
    return false;
  }
  if (version == kSchemaVersion) return true;
  if (!db_->Run("BEGIN IMMEDIATE")) {
    error = db_->LastError();
    return false;
  }
  bool ok = true;
  for (std::int64_t v = version; ok && v < kSchemaVersion; ++v) ok = RunScript(*db_, kMigrations[v]);
  ok = ok && db_->Run("DELETE FROM schema_version");
  SqliteStatement write = db_->Prepare("INSERT INTO schema_version(version) VALUES(?)");
  ok = ok && write.Valid() && write.Bind(1, std::int64_t{kSchemaVersion}).Step() == SQLITE_DONE;
  write = {};
  if (!ok || !db_->Run("COMMIT")) {
    error = "migration failed: " + db_->LastError();
    db_->Run("ROLLBACK");
    return false;
  }
  return true;
}

bool TournamentStore::PrepareStatements(std::string& error) {
  begin_ = db_->Prepare("BEGIN IMMEDIATE");
  commit_ = db_->Prepare("COMMIT");
  rollback_ = db_->Prepare("ROLLBACK");
  upsertPlayer_ = db_->Prepare(
      "INSERT INTO players(id, name, first_seen, last_seen) VALUES(?1, ?2, ?3, ?3)"
      " ON CONFLICT(id) DO UPDATE SET name = excluded.name, last_seen = excluded.last_seen");
  upsertScore_ = db_->Prepare(
      "INSERT INTO scores(tournament, player, points, reached) VALUES(?1, ?2, ?3, ?4)"
      " ON CONFLICT(tournament, player) DO UPDATE SET points = excluded.points, reached = excluded.reached");
  payRewards_ = db_->Prepare("UPDATE rewards SET paid_at = ?1 WHERE player = ?2 AND paid_at IS NULL");
  if (!begin_.Valid() || !commit_.Valid() || !rollback_.Valid() || !upsertPlayer_.Valid() ||
      !upsertScore_.Valid() || !payRewards_.Valid()) {
    error = "cannot prepare statements: " + db_->LastError();
    return false;
  }
  return true;
}

bool TournamentStore::EnterTournament(std::int64_t index, std::int64_t now) {
  if (!SettleEnded(index, now) || !LoadPendingRewards() || !LoadRanking(index)) return false;
  current_ = index;
  return true;
}

bool TournamentStore::SettleEnded(std::int64_t before, std::int64_t now) {
  SqliteStatement ended = db_->Prepare(
      "SELECT DISTINCT tournament FROM scores WHERE tournament < ?1"
      " AND tournament NOT IN (SELECT idx FROM tournaments) ORDER BY tournament");
  if (!ended.Valid()) return false;
  ended.Bind(1, before);
  std::vector<std::int64_t> tournaments;
  int rc = SQLITE_ROW;
  while ((rc = ended.Step()) == SQLITE_ROW) tournaments.push_back(ended.ColumnInt(0));
  if (rc != SQLITE_DONE) return false;
  if (tournaments.empty()) return true;

  SqliteStatement winners = db_->Prepare(
      "SELECT player FROM scores WHERE tournament = ?1 AND points > 0 ORDER BY points DESC, reached ASC LIMIT 3");
  SqliteStatement award = db_->Prepare(
      "INSERT OR IGNORE INTO rewards(tournament, player, place, coins, paid_at) VALUES(?1, ?2, ?3, ?4, NULL)");
  SqliteStatement settle = db_->Prepare("INSERT OR IGNORE INTO tournaments(idx, settled_at) VALUES(?1, ?2)");
  if (!winners.Valid() || !award.Valid() || !settle.Valid() || begin_.Step() != SQLITE_DONE) {
    begin_.Reset();
    return false;
  }
  begin_.Reset();
  bool ok = true;
  for (const std::int64_t t : tournaments) {
    std::vector<std::string> top;
    winners.Bind(1, t);
    while (ok && (rc = winners.Step()) == SQLITE_ROW) top.push_back(winners.ColumnText(0));
    ok = ok && rc == SQLITE_DONE;
    winners.Reset();
    for (std::size_t place = 0; ok && place < top.size(); ++place) {
      if (config_.prizes[place] <= 0) continue;
      award.Bind(1, t).Bind(2, top[place]).Bind(3, static_cast<std::int64_t>(place)).Bind(4, config_.prizes[place]);
      ok = award.Step() == SQLITE_DONE;
      award.Reset();
    }
    settle.Bind(1, t).Bind(2, now);
    ok = ok && settle.Step() == SQLITE_DONE;
    settle.Reset();
  }
  ok = ok && commit_.Step() == SQLITE_DONE;
  commit_.Reset();
  if (!ok) {
    rollback_.Step();
    rollback_.Reset();
  }
  return ok;
}

bool TournamentStore::LoadPendingRewards() {
  SqliteStatement read =
      db_->Prepare("SELECT player, SUM(coins) FROM rewards WHERE paid_at IS NULL GROUP BY player");
  if (!read.Valid()) return false;
  std::unordered_map<std::string, std::int64_t> pending;
  int rc = SQLITE_ROW;
  while ((rc = read.Step()) == SQLITE_ROW) pending[read.ColumnText(0)] = read.ColumnInt(1);
  if (rc != SQLITE_DONE) return false;
  pendingRewards_ = std::move(pending);
  return true;
}

bool TournamentStore::LoadRanking(std::int64_t index) {
  SqliteStatement next = db_->Prepare("SELECT COALESCE(MAX(reached), 0) FROM scores");
  SqliteStatement read = db_->Prepare(
      "SELECT s.player, p.name, s.points, s.reached FROM scores s JOIN players p ON p.id = s.player"
      " WHERE s.tournament = ?1");
  if (!next.Valid() || !read.Valid() || next.Step() != SQLITE_ROW) return false;
  nextReached_ = next.ColumnInt(0) + 1;
  ranking_.Clear();
  read.Bind(1, index);
  int rc = SQLITE_ROW;
  while ((rc = read.Step()) == SQLITE_ROW) {
    ranking_.Put({read.ColumnText(0), read.ColumnText(1), read.ColumnInt(2), read.ColumnInt(3)});
  }
  usersJsonDirty_ = true;
  return rc == SQLITE_DONE;
}

bool TournamentStore::WritePost(const Ranking::Entry& entry, std::int64_t reward, std::int64_t now) {
  const auto step = [](SqliteStatement& stmt) {
    const int rc = stmt.Step();
    stmt.Reset();
    return rc == SQLITE_DONE;
  };
  if (!step(begin_)) return false;
  upsertPlayer_.Bind(1, entry.id).Bind(2, entry.name).Bind(3, now);
  upsertScore_.Bind(1, current_).Bind(2, entry.id).Bind(3, entry.points).Bind(4, entry.reached);
  bool ok = step(upsertPlayer_) && step(upsertScore_);
  if (ok && reward > 0) {
    payRewards_.Bind(1, now).Bind(2, entry.id);
    ok = step(payRewards_);
  }
  ok = ok && step(commit_);
  if (!ok) step(rollback_);
  return ok;
}

const std::string& TournamentStore::UsersJson() {
  if (usersJsonDirty_) {
    std::vector<protocol::RankingUser> users;
    for (const Ranking::Entry* entry : ranking_.Top(protocol::kRankingTopCount)) {
      users.push_back({entry->name, entry->points});
    }
    usersJson_ = protocol::BuildUsersJson(users);
    usersJsonDirty_ = false;
  }
  return usersJson_;
}

std::optional<std::string> TournamentStore::Post(const PlayerPost& post) {
  const std::lock_guard lock(mutex_);
  const std::int64_t now = clock_.NowSeconds();
  const std::int64_t index = schedule_.IndexAt(now);
  // A clock that steps back never reopens a settled tournament.
  if (index > current_ && !EnterTournament(index, now)) return std::nullopt;

  const Ranking::Entry* old = ranking_.Find(post.id);
  Ranking::Entry entry;
  entry.id = post.id;
  entry.name = post.name;
  entry.points = std::min(kPointsCap, (old ? old->points : 0) + post.points);
  const bool reachedNow = !old || entry.points != old->points;
  entry.reached = reachedNow ? nextReached_ : old->reached;
  const auto pending = pendingRewards_.find(post.id);
  const std::int64_t reward = pending == pendingRewards_.end() ? 0 : std::min(kPointsCap, pending->second);

  if (!WritePost(entry, reward, now)) return std::nullopt;

  const std::size_t top = protocol::kRankingTopCount;
  const std::size_t oldRank = old ? ranking_.RankOf(post.id) : top;
  const bool nameChanged = old && old->name != entry.name;
  ranking_.Put(std::move(entry));
  const std::size_t rank = ranking_.RankOf(post.id);
  if (rank < top || oldRank < top) usersJsonDirty_ = usersJsonDirty_ || reachedNow || nameChanged || !old;
  if (reachedNow) ++nextReached_;
  if (pending != pendingRewards_.end()) pendingRewards_.erase(pending);

  protocol::RankingFields fields;
  fields.reward = reward;
  fields.prizes = prizeTexts_;
  fields.rank = static_cast<std::int64_t>(rank);
  fields.points = ranking_.Find(post.id)->points;
  fields.secondsLeft = schedule_.SecondsLeft(current_, now);
  return protocol::BuildRankingMessage(UsersJson(), fields);
}

std::int64_t TournamentStore::CurrentTournament() const {
  const std::lock_guard lock(mutex_);
  return current_;
}

}  // namespace quorvel::server
