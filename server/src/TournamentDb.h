#pragma once
// The storage a TournamentStore is written against: one connection to SQLite or
// PostgreSQL, the statements the tournament needs, and the locks that keep those
// statements correct when several server processes share one store. The rules
// (ranking order, settlement, rewards paid once, the points cap) live in
// TournamentStore; a backend only stores, reads and locks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ranking.h"
#include "quorvel/protocol/RankingPayload.h"

namespace quorvel::server {

// The player's row in one tournament as the post transaction found it.
struct ScoreRead {
    std::optional<Ranking::Entry> score;  // absent when the player has no points there yet
    bool settled = false;                 // the tournament was already settled (by another process)
};

// The last numbered post of a player: its number, the points it brought (before the
// cap of totals) and the coins its reply carried, so that a repeat after a lost reply
// adds only what is new and carries the same coins.
struct PostMark {
    std::int64_t number = 0;
    std::int64_t points = 0;
    std::int64_t reward = 0;
};

// A post of a batch as the batch's start needs it: whose rows to lock and read,
// and its number (a claim of rewards waits for a post that is not outdated).
struct BatchKey {
    std::string id;
    std::optional<std::int64_t> number;
    bool claim = true;  // false: the player is known to have no unpaid reward
};

// Rows changed since a horizon, and the next horizon: every transaction before it
// had ended when they were read, so rows it wrote later come after it.
struct ScoreChanges {
    std::vector<Ranking::Entry> rows;
    std::int64_t horizon = 0;
};

struct RankAndTop {
    std::int64_t rank = 0;
    std::vector<protocol::RankingUser> top;
};

class TournamentDb {
public:
    virtual ~TournamentDb() = default;

    // True when other processes may write the same store: then the ranking the
    // store keeps in memory is a cache, kept current from ChangesSince, and every
    // post reads its player's row here.
    virtual bool Shared() const = 0;
    // The schema steps, one per version, each a fixed script of ";"-separated statements.
    virtual const std::vector<std::string_view>& Migrations() const = 0;
    // What an operator should hear of the opened store after the start-up line (a
    // new, empty database), or nothing.
    virtual std::string StartNote() const { return {}; }
    // The last error, fit for a log (no password).
    virtual std::string LastError() const = 0;

    // Migration: a transaction that no other process migrates at the same time.
    virtual bool BeginMigration() = 0;
    virtual std::optional<std::int64_t> SchemaVersion() = 0;
    virtual bool RunScript(std::string_view script) = 0;
    virtual bool SetSchemaVersion(std::int64_t version) = 0;

    // A post's transaction: excludes settlement and any other post of the same player
    // until Commit or Rollback. Reconnects first when the connection was lost.
    virtual bool BeginPost(std::int64_t tournament, const std::string& player) = 0;
    // A batch's transaction: BeginPost for all of `posts` at once. A shared store
    // locks and reads their rows and claims their rewards here (ReadScore,
    // ReadPostMark, ClaimRewards and NextReached then answer from what it read),
    // and sends their writes with Commit.
    virtual bool BeginBatch(std::int64_t tournament, const std::vector<BatchKey>& posts, std::int64_t now) {
        (void)posts;
        (void)now;
        return BeginPost(tournament, {});
    }
    // Settlement's transaction: excludes every post and every other settlement.
    virtual bool BeginSettle() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;

    // Tournaments before `before` that have scores and are not settled, ascending.
    virtual std::optional<std::vector<std::int64_t>> Unsettled(std::int64_t before) = 0;
    // Ids of the first `count` players with points above 0, in ranking order.
    virtual std::optional<std::vector<std::string>> Leaders(std::int64_t tournament, std::size_t count) = 0;
    // Records an unpaid reward; a second award of the same (tournament, player) is ignored.
    virtual bool Award(std::int64_t tournament, const std::string& player, std::int64_t place, std::int64_t coins) = 0;
    virtual bool MarkSettled(std::int64_t tournament, std::int64_t now) = 0;
    // The highest settled tournament, or INT64_MIN when none is.
    virtual std::optional<std::int64_t> LastSettled() = 0;

    virtual std::optional<ScoreRead> ReadScore(std::int64_t tournament, const std::string& player) = 0;
    // A value larger than every `reached` stored so far.
    virtual std::optional<std::int64_t> NextReached() = 0;
    // Stores the player's points in the tournament and, with `player`, registers or
    // renames the player and sets their last_seen (a backend may always do both).
    virtual bool WriteScore(std::int64_t tournament, const Ranking::Entry& entry, std::int64_t now, bool player) = 0;
    // The player's last numbered post (absent when there is none); nullopt on failure.
    virtual std::optional<std::optional<PostMark>> ReadPostMark(const std::string& player) = 0;
    // Stores it; the player's row exists (WriteScore comes first).
    virtual bool WritePostMark(const std::string& player, const PostMark& mark) = 0;
    // Marks every unpaid reward of the player paid and returns their coins (0 when none).
    virtual std::optional<std::int64_t> ClaimRewards(const std::string& player, std::int64_t now) = 0;

    // Zero-based rank of a player with these points and reached, and the first `count`.
    virtual std::optional<RankAndTop> ReadRankAndTop(std::int64_t tournament, const Ranking::Entry& entry,
                                                     std::size_t count) = 0;
    // Every player of the tournament (for a backend that is not shared).
    virtual std::optional<std::vector<Ranking::Entry>> LoadRanking(std::int64_t tournament) = 0;
    // Shared stores: the horizon now (read before LoadRanking, so that ChangesSince
    // from it misses nothing the load did not see).
    virtual std::optional<std::int64_t> ChangeHorizon() { return 0; }
    // The rows of the tournament that any server changed in a transaction at or
    // after `horizon`; outside any transaction. A row may come again.
    virtual std::optional<ScoreChanges> ChangesSince(std::int64_t tournament, std::int64_t horizon) {
        (void)tournament;
        return ScoreChanges{{}, horizon};
    }
    // Players with unpaid rewards as the store enters a tournament (rewards are only
    // awarded when a tournament is settled, which every server does before it enters
    // the next); nullopt when the backend cannot say, and then every post claims.
    virtual std::optional<std::vector<std::string>> UnpaidPlayers() { return std::nullopt; }
};

}  // namespace quorvel::server
