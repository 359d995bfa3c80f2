#pragma once
// The tournament's rules over a TournamentDb: posts, the ranking, settlement of
// ended tournaments and rewards paid once. Every change is committed before it
// is answered. The current ranking is kept in memory and is the source of rank
// and top; posts that arrive together are written by one thread in one
// transaction (group commit) and answered once it is committed. With a shared
// store (PostgreSQL, several servers) the database is the authority: a batch
// reads its players' rows there, and between batches (and every kFollowEvery
// when idle) the same thread reads the rows other servers changed into the
// ranking.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Clock.h"
#include "Ranking.h"
#include "ServerConfig.h"
#include "TournamentDb.h"
#include "TournamentSchedule.h"
#include "quorvel/protocol/RankingPayload.h"

namespace quorvel::server {

// A post that passed validation.
struct PlayerPost {
    std::string id;
    std::string name;
    std::int64_t points = 0;
    // The game's post number, when it sends one: a repeat of the player's last number
    // counts only what it adds to that post, an older number nothing.
    std::optional<std::int64_t> number = std::nullopt;
};

// The answer to a post: the top 50 (escaped for the envelope already, and shared by
// the replies of many posts) and the player's own fields.
struct PostReply {
    std::shared_ptr<const std::string> escapedUsers;
    protocol::RankingFields fields;
    // The reply body, as protocol::BuildEnvelope(true, message) writes it; built
    // by the request's own thread, not by the store's.
    std::string Envelope() const;
};

class TournamentStore {
public:
    // How often a shared store's ranking reads the other servers' changes.
    static constexpr std::chrono::milliseconds kFollowEvery{100};

    // Opens or creates the database (SQLite file or PostgreSQL URL), migrates it,
    // settles tournaments that ended while the server was down and loads the
    // current ranking.
    static std::unique_ptr<TournamentStore> Open(const ServerConfig& config, const Clock& clock, std::string& error);
    // The same over connections opened already (all of one backend), e.g. wrapped to
    // inject faults.
    static std::unique_ptr<TournamentStore> OpenOn(const ServerConfig& config, const Clock& clock,
                                                   std::vector<std::unique_ptr<TournamentDb>> pool, std::string& error);
    ~TournamentStore();

    // Called with the reply once the post is committed; nullopt when
    // storage failed, in which case nothing changed. Called on a thread of the store.
    using PostDone = std::function<void(std::optional<PostReply>)>;
    void Submit(PlayerPost post, PostDone done);
    // Submit, waiting for the answer.
    std::optional<PostReply> Post(const PlayerPost& post);

    std::int64_t CurrentTournament() const;
    // The store's note for the operator at start (see TournamentDb::StartNote).
    const std::string& StartNote() const { return startNote_; }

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
    enum class BatchResult { kCommitted, kFailed, kSettled };
    // Posts in one pipelined batch of a shared store, and rows read per round trip
    // when following the other servers.
    static constexpr std::size_t kSharedBatchMax = 128;

    struct Pending {
        PlayerPost post;
        PostDone done;
    };
    // What a post adds, given the player's last numbered post.
    struct Counted {
        std::int64_t add = 0;          // points to add
        std::int64_t resend = 0;       // coins of the repeated post's reply, sent again
        bool stale = false;            // an older number: nothing is counted or claimed
        std::optional<PostMark> mark;  // to store with the post
    };
    static std::optional<Counted> CountPost(TournamentDb& db, const PlayerPost& post);

    // What a batch changed in memory, to be put back when its transaction fails.
    struct Undo {
        std::string id;
        std::optional<Ranking::Entry> old;
        bool claimed = false;
    };

    TournamentStore(const ServerConfig& config, const Clock& clock, std::vector<std::unique_ptr<TournamentDb>> pool);
    void StartThreads();
    void CommitLoop();
    void CommitBatch(std::vector<Pending>& batch);
    // One transaction of the batch into the current tournament (mutex_ held); on
    // failure memory is as it was. kSettled: another server settled the tournament.
    BatchResult RunBatch(std::vector<Pending>& batch, std::vector<std::optional<PostReply>>& answers, std::int64_t now);
    // Reads the rows other servers changed into the ranking (mutex_ held).
    void CatchUp();
    void ReportFollowFailure(const std::string& why);
    Lease Acquire();
    void Release(std::unique_ptr<TournamentDb> db);

    bool Migrate(TournamentDb& db, std::string& error);
    // Settles every ended tournament before `index` and makes `index` current.
    bool EnterTournament(std::int64_t index, std::int64_t now);
    bool SettleEnded(TournamentDb& db, std::int64_t before, std::int64_t now);
    // Field 0 of the memory backend's replies, escaped for the envelope; rebuilt only
    // when the top has changed.
    const std::shared_ptr<const std::string>& EscapedUsersJson();

    const ServerConfig& config_;
    const Clock& clock_;
    TournamentSchedule schedule_;
    bool shared_;
    std::array<std::string, 3> prizeTexts_;
    std::string startNote_;

    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<TournamentDb>> idle_;

    // Guards the current tournament, the ranking and the unpaid set; held for a
    // whole batch.
    mutable std::mutex mutex_;
    std::int64_t current_ = 0;
    // Where a shared store's ranking follows the others from (see ChangesSince).
    std::int64_t changeHorizon_ = 0;
    std::chrono::steady_clock::time_point lastCatchUp_{};
    // Players with unpaid rewards: everyone else skips the claim.
    std::unordered_set<std::string> unpaid_;
    Ranking ranking_;
    std::shared_ptr<const std::string> usersJson_;
    bool knowsUnpaid_ = false;
    bool usersJsonDirty_ = true;
    bool followFailing_ = false;

    // Posts waiting for the committer.
    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quorvel::server
