#pragma once
// The tournament's rules over a TournamentDb: posts, the ranking, settlement of
// ended tournaments and rewards paid once. Every change is committed before it
// is answered. With a store of its own (SQLite) the current ranking is also kept
// in memory; with a shared one (PostgreSQL) rank and top are read from it.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "Ranking.h"
#include "ServerConfig.h"
#include "TournamentDb.h"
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

  // Opens or creates the database (SQLite file or PostgreSQL URL), migrates it,
  // settles tournaments that ended while the server was down and loads the
  // current ranking.
  static std::unique_ptr<TournamentStore> Open(const ServerConfig& config, const Clock& clock,
                                               std::string& error);
  ~TournamentStore();

  // Applies the post and returns the payload message; nullopt when storage
  // failed, in which case nothing changed.
  std::optional<std::string> Post(const PlayerPost& post);

  std::int64_t CurrentTournament() const;

 private:
  // A connection lent to one request.
  class Lease {
   public:
    Lease(TournamentStore& store, std::unique_ptr<TournamentDb> db) : store_(store), db_(std::move(db)) {}
    ~Lease() { store_.Release(std::move(db_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    TournamentDb& operator*() const { return *db_; }
    TournamentDb* operator->() const { return db_.get(); }

   private:
    TournamentStore& store_;
    std::unique_ptr<TournamentDb> db_;
  };
  struct Outcome {
    std::optional<std::string> message;
    bool settled = false;  // the tournament was settled meanwhile: post into the next one
  };

  TournamentStore(const ServerConfig& config, const Clock& clock, std::vector<std::unique_ptr<TournamentDb>> pool);
  Lease Acquire();
  void Release(std::unique_ptr<TournamentDb> db);

  bool Migrate(TournamentDb& db, std::string& error);
  // Settles every ended tournament before `index` and makes `index` current.
  bool EnterTournament(std::int64_t index, std::int64_t now);
  bool SettleEnded(TournamentDb& db, std::int64_t before, std::int64_t now);
  Outcome PostInto(TournamentDb& db, std::int64_t tournament, const PlayerPost& post, std::int64_t now);
  const std::string& UsersJson();

  const ServerConfig& config_;
  const Clock& clock_;
  TournamentSchedule schedule_;
  bool shared_;
  std::array<std::string, 3> prizeTexts_;

  std::mutex poolMutex_;
  std::condition_variable poolFree_;
  std::vector<std::unique_ptr<TournamentDb>> idle_;

  // Guards the current tournament; held for a whole post when the ranking is
  // kept in memory.
  mutable std::mutex mutex_;
  std::int64_t current_ = 0;
  bool entered_ = false;
  Ranking ranking_;
  std::string usersJson_;
  bool usersJsonDirty_ = true;
};

}  // namespace quorvel::server
