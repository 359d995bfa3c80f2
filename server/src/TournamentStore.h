#pragma once
// The tournament state: SQLite is the record, the current tournament's ranking is
// kept in memory beside it. Every change is committed before it is answered.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "Clock.h"
#include "Ranking.h"
#include "ServerConfig.h"
#include "SqliteDb.h"
#include "TournamentSchedule.h"

namespace quorvel::server {

// A post that passed validation.
struct PlayerPost {
  std::string id;
  std::string name;
  std::int64_t points = 0;
};

class TournamentStore {
 public:
  static constexpr int kSchemaVersion = 1;

  // Opens or creates the database, migrates it, settles tournaments that ended
  // while the server was down and loads the current ranking.
  static std::unique_ptr<TournamentStore> Open(const ServerConfig& config, const Clock& clock,
                                               std::string& error);
  ~TournamentStore();

  // Applies the post and returns the payload message; nullopt when storage
  // failed, in which case nothing changed.
  std::optional<std::string> Post(const PlayerPost& post);

  std::int64_t CurrentTournament() const;

 private:
  TournamentStore(const ServerConfig& config, const Clock& clock, std::unique_ptr<SqliteDb> db, int lockFd);
  bool Migrate(std::string& error);
  bool PrepareStatements(std::string& error);
  // Settles every ended tournament before `index` and loads `index` as current.
  bool EnterTournament(std::int64_t index, std::int64_t now);
  bool SettleEnded(std::int64_t before, std::int64_t now);
  bool LoadPendingRewards();
  bool LoadRanking(std::int64_t index);
  bool WritePost(const Ranking::Entry& entry, std::int64_t reward, std::int64_t now);
  const std::string& UsersJson();
  void CheckpointLoop(std::unique_ptr<SqliteDb> db);

  const ServerConfig& config_;
  const Clock& clock_;
  TournamentSchedule schedule_;
  std::unique_ptr<SqliteDb> db_;
  int lockFd_;

  SqliteStatement begin_, commit_, rollback_;
  SqliteStatement upsertPlayer_, upsertScore_, payRewards_;

  mutable std::mutex mutex_;
  std::int64_t current_ = 0;
  std::int64_t nextReached_ = 1;
  Ranking ranking_;
  std::unordered_map<std::string, std::int64_t> pendingRewards_;
  std::string usersJson_;
  bool usersJsonDirty_ = true;
  std::array<std::string, 3> prizeTexts_;

  // WAL checkpoints run on their own connection and thread, so that a post never
  // waits for one.
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::thread checkpointer_;
};

}  // namespace quorvel::server
