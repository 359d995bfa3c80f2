#pragma once
// The PostgreSQL store (libpq): one connection per instance, every statement
// prepared once per connection with bound parameters. Several server processes
// may share the database: every transaction takes the locks that keep a player's
// total, settlement and rewards exactly-once, and every score row carries the id of
// the transaction that last changed it, which other servers follow.
// A batch of posts is two round trips in libpq's pipeline mode: its locks, reads
// and claims, then its writes with COMMIT.
// A lost connection fails the statement in progress and is opened again at the
// start of the next transaction.
#include <libpq-fe.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TournamentDb.h"

namespace quorvel::server {

class PgTournamentDb final : public TournamentDb {
public:
    // Connects now (nullptr and a message when that fails) unless `lazy`, in
    // which case the first transaction connects.
    static std::unique_ptr<PgTournamentDb> Open(const std::string& url, bool lazy, std::string& error);
    ~PgTournamentDb() override;

    bool Shared() const override { return true; }
    const std::vector<std::string_view>& Migrations() const override;
    std::string LastError() const override { return error_; }

    bool BeginMigration() override;
    std::optional<std::int64_t> SchemaVersion() override;
    bool RunScript(std::string_view script) override;
    bool SetSchemaVersion(std::int64_t version) override;

    bool BeginPost(std::int64_t tournament, const std::string& player) override;
    bool BeginBatch(std::int64_t tournament, const std::vector<BatchKey>& posts, std::int64_t now) override;
    bool BeginSettle() override;
    bool Commit() override;
    void Rollback() override;

    std::optional<std::vector<std::int64_t>> Unsettled(std::int64_t before) override;
    std::optional<std::vector<std::string>> Leaders(std::int64_t tournament, std::size_t count) override;
    bool Award(std::int64_t tournament, const std::string& player, std::int64_t place, std::int64_t coins) override;
    bool MarkSettled(std::int64_t tournament, std::int64_t now) override;
    std::optional<std::int64_t> LastSettled() override;

    std::optional<ScoreRead> ReadScore(std::int64_t tournament, const std::string& player) override;
    std::optional<std::int64_t> NextReached() override;
    bool WriteScore(std::int64_t tournament, const Ranking::Entry& entry, std::int64_t now, bool player) override;
    std::optional<std::int64_t> ClaimRewards(const std::string& player, std::int64_t now) override;
    std::optional<std::optional<PostMark>> ReadPostMark(const std::string& player) override;
    bool WritePostMark(const std::string& player, const PostMark& mark) override;

    std::optional<RankAndTop> ReadRankAndTop(std::int64_t tournament, const Ranking::Entry& entry,
                                             std::size_t count) override;
    std::optional<std::vector<Ranking::Entry>> LoadRanking(std::int64_t tournament) override;
    std::optional<std::vector<std::string>> UnpaidPlayers() override;
    std::optional<std::int64_t> ChangeHorizon() override;
    std::optional<ScoreChanges> ChangesSince(std::int64_t tournament, std::int64_t horizon) override;

private:
    struct ResultDeleter {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Result = std::unique_ptr<PGresult, ResultDeleter>;

    explicit PgTournamentDb(std::string url) : url_(std::move(url)) {}
    // BEGIN on a live connection: one found dead is opened again first.
    bool Begin();
    // Opens the connection when there is none or it was lost.
    bool Connect();
    // Prepares the statements once the schema exists.
    bool PrepareAll();
    // Runs a prepared statement; null (and error_ set) unless it succeeded.
    Result Run(const char* name, std::initializer_list<std::string> params);
    // Runs fixed SQL (not prepared: migration and transaction control) with bound parameters.
    Result RunFixed(std::string_view sql, std::initializer_list<std::string> params = {});
    Result Check(PGresult* raw);

    // One statement of a pipeline: prepared (`name`) or fixed SQL; a parameter
    // without a value is NULL.
    struct Queued {
        const char* name = nullptr;
        const char* sql = nullptr;
        std::vector<std::optional<std::string>> params;
    };
    // Sends the statements in one pipeline and reads their results (a null result
    // for each one that failed). False, with error_ set, when any failed; a
    // connection that broke meanwhile is closed, to be opened again.
    bool RunPipeline(const std::vector<Queued>& statements, std::vector<Result>& results);
    void DropConnection();
    void ResetBatch();

    // What the batch's start read of one player, kept current by the batch's writes,
    // which are sent with COMMIT, one statement per table for the whole batch.
    struct BatchRow {
        std::optional<Ranking::Entry> read;   // the score as read
        std::optional<Ranking::Entry> score;  // as the batch leaves it
        std::optional<PostMark> mark;
        std::int64_t coins = 0;  // claimed at the start, handed to the first ClaimRewards
        bool writePlayer = false;
        bool writeMark = false;
    };
    bool batching_ = false;
    bool batchSettled_ = false;
    std::int64_t batchTournament_ = 0;
    std::int64_t batchNow_ = 0;
    std::map<std::string, BatchRow> batch_;  // in id order, the order of the locks
    std::deque<std::int64_t> reached_;

    std::string url_;
    PGconn* conn_ = nullptr;
    bool prepared_ = false;
    std::string error_;
    std::int64_t nextReached_ = 0;
};

}  // namespace quorvel::server
