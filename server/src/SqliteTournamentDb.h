#pragma once
// The SQLite store: one file in WAL mode, used by this process alone (a lock on the
// file itself keeps a second server off it), so the store may keep the ranking in
// memory.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SqliteDb.h"
#include "TournamentDb.h"

namespace quorvel::server {

class SqliteTournamentDb final : public TournamentDb {
public:
    // `synchronous` is SQLite's level for the WAL: "normal" or "full".
    static std::unique_ptr<SqliteTournamentDb> Open(const std::string& path, const std::string& synchronous,
                                                    std::string& error);
    ~SqliteTournamentDb() override;

    bool Shared() const override { return false; }
    std::string StartNote() const override { return startNote_; }
    const std::vector<std::string_view>& Migrations() const override;
    std::string LastError() const override;

    bool BeginMigration() override;
    std::optional<std::int64_t> SchemaVersion() override;
    bool RunScript(std::string_view script) override;
    bool SetSchemaVersion(std::int64_t version) override;

    bool BeginPost(std::int64_t tournament, const std::string& player) override;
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

private:
    SqliteTournamentDb(std::unique_ptr<SqliteDb> db, int lockFd, std::string realPath)
        : db_(std::move(db)), lockFd_(lockFd), realPath_(std::move(realPath)) {}
    bool Prepare(std::string& error);
    void CheckpointLoop(std::unique_ptr<SqliteDb> db);
    // False (and the reason logged once) when the file at the path is no longer the
    // one this store opened: deleted, or replaced by another file.
    bool FileStillOurs();
    // Restarts the WAL from its beginning once it has grown past its bound, so that
    // it stays bounded under posts that never pause.
    void BoundWal();
    // Logs a checkpoint that could not copy the whole log, at most every few seconds.
    void ReportCheckpoint(const char* kind, int rc, int log, int checkpointed);

    std::unique_ptr<SqliteDb> db_;
    int lockFd_;
    std::string realPath_;  // the database file with every link resolved
    std::string startNote_;
    std::atomic<bool> gone_{false};
    mutable std::mutex goneMutex_;
    std::string goneReason_;
    std::atomic<int> walFrames_{0};
    std::atomic<std::int64_t> lastReport_{0};
    std::int64_t nextReached_ = 0;  // 0 until read from the file

    SqliteStatement begin_, commit_, rollback_;
    SqliteStatement readScore_, upsertPlayer_, upsertScore_, claimRewards_, readMark_, writeMark_;

    // WAL checkpoints run on their own connection and thread, so that a post never
    // waits for one.
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpointer_;
};

}  // namespace quorvel::server
