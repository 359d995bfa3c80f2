#include "TournamentStore.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <limits>

#include <nlohmann/json.hpp>

#include "PgTournamentDb.h"
#include "SqliteTournamentDb.h"
#include "quorvel/protocol/RankingPayload.h"

namespace quorvel::server {
namespace {

constexpr std::int64_t kPointsCap = std::numeric_limits<std::int32_t>::max();
// How far a player's stored last_seen may lag behind their last post.
constexpr std::int64_t kSeenPrecision = 3600;

// The text as it stands inside a JSON string (quotes not included), escaped as the
// protocol's envelope escapes it.
std::string JsonStringBody(std::string_view text) {
    // Plain ASCII without quotes or backslashes stays as it is (the fields after the top).
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; })) {
        return std::string(text);
    }
    const std::string quoted =
        nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

// protocol::BuildEnvelope(true, usersJson + rest) with the users' part escaped
// once for many replies: escaping works character by character, so the pieces
// may be escaped apart.
std::string PostReply::Envelope() const {
    const std::string rest = JsonStringBody(protocol::BuildRankingMessage(std::string_view(), fields));
    std::string envelope;
    envelope.reserve(escapedUsers->size() + rest.size() + 32);
    envelope += "{\"message\":\"";
    envelope += *escapedUsers;
    envelope += rest;
    envelope += "\",\"status\":true}";
    return envelope;
}

namespace {}  // namespace

std::unique_ptr<TournamentStore> TournamentStore::Open(const ServerConfig& config, const Clock& clock,
                                                       std::string& error) {
    const std::string where = MaskDbPassword(config.dbPath) + ": ";
    std::vector<std::unique_ptr<TournamentDb>> pool;
    if (IsPostgresUrl(config.dbPath)) {
        // One connection, the committing thread's: its batches are pipelined, and it
        // follows the other servers' changes between them.
        auto db = PgTournamentDb::Open(config.dbPath, false, error);
        if (!db) {
            error = where + error;
            return nullptr;
        }
        pool.push_back(std::move(db));
    } else {
        auto db = SqliteTournamentDb::Open(config.dbPath, config.sqliteSynchronous, error);
        if (!db) return nullptr;
        pool.push_back(std::move(db));
    }
    return OpenOn(config, clock, std::move(pool), error);
}

std::unique_ptr<TournamentStore> TournamentStore::OpenOn(const ServerConfig& config, const Clock& clock,
                                                         std::vector<std::unique_ptr<TournamentDb>> pool,
                                                         std::string& error) {
    const std::string where = MaskDbPassword(config.dbPath) + ": ";
    std::unique_ptr<TournamentStore> store(new TournamentStore(config, clock, std::move(pool)));
    store->startNote_ = store->idle_.front()->StartNote();
    {
        Lease db = store->Acquire();
        if (!store->Migrate(*db, error)) {
            error = where + error;
            return nullptr;
        }
    }
    const std::int64_t now = clock.NowSeconds();
    std::int64_t index = store->schedule_.IndexAt(now);
    {
        // A clock that has stepped back over a settled tournament, also across a
        // restart, never reopens it: posts go into the one after it.
        Lease db = store->Acquire();
        const std::optional<std::int64_t> settled = db->LastSettled();
        if (!settled) {
            error = where + db->LastError();
            return nullptr;
        }
        if (*settled != std::numeric_limits<std::int64_t>::min()) index = std::max(index, *settled + 1);
    }
    {
        const std::lock_guard lock(store->mutex_);
        if (!store->EnterTournament(index, now)) {
            Lease db = store->Acquire();
            error = where + db->LastError();
            return nullptr;
        }
    }
    store->StartThreads();
    return store;
}

TournamentStore::TournamentStore(const ServerConfig& config, const Clock& clock,
                                 std::vector<std::unique_ptr<TournamentDb>> pool)
    : config_(config),
      clock_(clock),
      schedule_(config.tournamentStart, config.tournamentLength),
      shared_(pool.front()->Shared()),
      idle_(std::move(pool)) {
    for (std::size_t i = 0; i < prizeTexts_.size(); ++i) prizeTexts_[i] = std::to_string(config.prizes[i]);
}

TournamentStore::~TournamentStore() {
    {
        const std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueWake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

TournamentStore::Lease TournamentStore::Acquire() {
    std::unique_lock lock(poolMutex_);
    poolFree_.wait(lock, [this] { return !idle_.empty(); });
    std::unique_ptr<TournamentDb> db = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(db));
}

void TournamentStore::Release(std::unique_ptr<TournamentDb> db) {
    {
        const std::lock_guard lock(poolMutex_);
        idle_.push_back(std::move(db));
    }
    poolFree_.notify_one();
}

bool TournamentStore::Migrate(TournamentDb& db, std::string& error) {
    const std::vector<std::string_view>& steps = db.Migrations();
    // Each backend has its own schema steps (and so its own version).
    const auto target = static_cast<std::int64_t>(steps.size());
    if (!db.BeginMigration()) {
        error = db.LastError();
        db.Rollback();
        return false;
    }
    const std::optional<std::int64_t> version = db.SchemaVersion();
    if (!version) {
        error = db.LastError();
        db.Rollback();
        return false;
    }
    if (*version > target) {
        db.Rollback();
        error = "database schema version " + std::to_string(*version) + " is newer than this server (" +
                std::to_string(target) + ")";
        return false;
    }
    bool ok = true;
    for (std::int64_t v = *version; ok && v < target; ++v) ok = db.RunScript(steps[static_cast<std::size_t>(v)]);
    if (*version < target) ok = ok && db.SetSchemaVersion(target);
    if (!ok || !db.Commit()) {
        error = "migration failed: " + db.LastError();
        db.Rollback();
        return false;
    }
    return true;
}

bool TournamentStore::EnterTournament(std::int64_t index, std::int64_t now) {
    Lease db = Acquire();
    if (!SettleEnded(*db, index, now)) return false;
    // With a shared store the changes after this number are followed; it is read
    // before the rows, so a change the load misses is read again after it.
    const auto horizon = db->ChangeHorizon();
    if (!horizon) return false;
    auto entries = db->LoadRanking(index);
    if (!entries) return false;
    const auto unpaid = db->UnpaidPlayers();
    ranking_.Build(std::move(*entries));
    usersJsonDirty_ = true;
    knowsUnpaid_ = unpaid.has_value();
    unpaid_.clear();
    if (unpaid) unpaid_.insert(unpaid->begin(), unpaid->end());
    changeHorizon_ = *horizon;
    current_ = index;
    return true;
}

bool TournamentStore::SettleEnded(TournamentDb& db, std::int64_t before, std::int64_t now) {
    // Under the settlement lock: no post is halfway, and a tournament another
    // server settled first is no longer listed.
    const auto fail = [&db] {
        db.Rollback();
        return false;
    };
    if (!db.BeginSettle()) return fail();
    const auto ended = db.Unsettled(before);
    if (!ended) return fail();
    for (const std::int64_t t : *ended) {
        const auto top = db.Leaders(t, config_.prizes.size());
        if (!top) return fail();
        for (std::size_t place = 0; place < top->size(); ++place) {
            if (config_.prizes[place] <= 0) continue;
            if (!db.Award(t, (*top)[place], static_cast<std::int64_t>(place), config_.prizes[place])) return fail();
        }
        if (!db.MarkSettled(t, now)) return fail();
    }
    return db.Commit() || fail();
}

std::optional<TournamentStore::Counted> TournamentStore::CountPost(TournamentDb& db, const PlayerPost& post) {
    Counted counted;
    counted.add = post.points;
    if (!post.number) return counted;
    const auto read = db.ReadPostMark(post.id);
    if (!read) return std::nullopt;
    const std::optional<PostMark>& last = *read;
    if (last && *post.number < last->number) {
        // Overtaken by a later post (a late copy of an old one): it has been counted.
        counted.add = 0;
        counted.stale = true;
    } else if (last && *post.number == last->number) {
        // Sent again after its reply was lost: only points the game gathered since
        // count, and the coins of the lost reply go out again.
        counted.add = std::max<std::int64_t>(0, post.points - last->points);
        counted.resend = last->reward;
        counted.mark = PostMark{last->number, std::max(last->points, post.points), last->reward};
    } else {
        counted.mark = PostMark{*post.number, post.points, 0};
    }
    return counted;
}

const std::shared_ptr<const std::string>& TournamentStore::EscapedUsersJson() {
    if (usersJsonDirty_) {
        std::vector<protocol::RankingUser> users;
        for (const Ranking::Entry* entry : ranking_.Top(protocol::kRankingTopCount)) {
            users.push_back({entry->name, entry->points});
        }
        // A new string: replies in flight keep the one they were given.
        usersJson_ = std::make_shared<const std::string>(JsonStringBody(protocol::BuildUsersJson(users)));
        usersJsonDirty_ = false;
    }
    return usersJson_;
}

void TournamentStore::StartThreads() {
    threads_.emplace_back([this] {
        pthread_setname_np(pthread_self(), "quorvel-commit");
        CommitLoop();
    });
}

void TournamentStore::Submit(PlayerPost post, PostDone done) {
    {
        const std::lock_guard lock(queueMutex_);
        queue_.push_back(Pending{std::move(post), std::move(done)});
    }
    queueWake_.notify_one();
}

std::optional<PostReply> TournamentStore::Post(const PlayerPost& post) {
    std::promise<std::optional<PostReply>> answer;
    std::future<std::optional<PostReply>> result = answer.get_future();
    Submit(post, [&answer](std::optional<PostReply> reply) { answer.set_value(std::move(reply)); });
    return result.get();
}

void TournamentStore::CommitLoop() {
    std::vector<Pending> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            const auto ready = [this] { return stopping_ || !queue_.empty(); };
            if (!shared_) {
                queueWake_.wait(lock, ready);
            } else if (!queueWake_.wait_for(lock, kFollowEvery, ready)) {
                // Idle: the other servers' posts still reach this one's ranking.
                lock.unlock();
                const std::lock_guard guard(mutex_);
                CatchUp();
                continue;
            }
            if (queue_.empty()) return;  // stopping, and every post answered
            // Whatever has arrived meanwhile goes into this transaction (bounded, so that
            // no answer waits behind a huge batch; a pipeline's results must not fill
            // the socket while its statements are still being sent).
            const std::size_t most =
                shared_ ? std::min(config_.groupCommitMax, kSharedBatchMax) : config_.groupCommitMax;
            const std::size_t take = std::min(queue_.size(), std::max<std::size_t>(1, most));
            for (std::size_t i = 0; i < take; ++i) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        CommitBatch(batch);
        batch.clear();
    }
}

void TournamentStore::CommitBatch(std::vector<Pending>& batch) {
    std::vector<std::optional<PostReply>> answers(batch.size());
    {
        const std::lock_guard lock(mutex_);
        const std::int64_t now = clock_.NowSeconds();
        // A clock that steps back never reopens a settled tournament.
        bool ok = schedule_.IndexAt(now) <= current_ || EnterTournament(schedule_.IndexAt(now), now);
        if (ok && shared_ && std::chrono::steady_clock::now() - lastCatchUp_ >= kFollowEvery) CatchUp();
        for (int attempt = 0; ok; ++attempt) {
            const BatchResult result = RunBatch(batch, answers, now);
            if (result != BatchResult::kSettled) {
                ok = result == BatchResult::kCommitted;
                break;
            }
            // Another server, its clock a little ahead, has settled this tournament:
            // the batch belongs to the next one.
            ok = attempt == 0 && EnterTournament(current_ + 1, now);
        }
        if (!ok) {
            for (auto& answer : answers) answer.reset();
        }
    }
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done(std::move(answers[i]));
}

TournamentStore::BatchResult TournamentStore::RunBatch(std::vector<Pending>& batch,
                                                       std::vector<std::optional<PostReply>>& answers,
                                                       std::int64_t now) {
    Lease db = Acquire();
    const std::int64_t tournament = current_;
    std::vector<Undo> undo;
    undo.reserve(batch.size());
    std::vector<BatchKey> keys;
    keys.reserve(batch.size());
    for (const Pending& pending : batch) {
        keys.push_back({pending.post.id, pending.post.number, !knowsUnpaid_ || unpaid_.contains(pending.post.id)});
    }
    bool ok = db->BeginBatch(tournament, keys, now);
    bool settled = false;
    for (std::size_t i = 0; ok && i < batch.size(); ++i) {
        PlayerPost& post = batch[i].post;
        const Ranking::Entry* cached = ranking_.Find(post.id);
        Undo change{post.id, cached ? std::optional<Ranking::Entry>(*cached) : std::nullopt, false};
        // A shared store's row is the authority (another server may have added to
        // it since this one's ranking last heard); a store of its own is the ranking.
        std::optional<Ranking::Entry> stored;
        if (shared_) {
            const std::optional<ScoreRead> read = db->ReadScore(tournament, post.id);
            if (!read || read->settled) {
                settled = read.has_value();
                ok = false;
                break;
            }
            stored = read->score;
        }
        const Ranking::Entry* base = shared_ ? (stored ? &*stored : nullptr) : cached;
        std::optional<Counted> counted = CountPost(*db, post);
        if (!counted) {
            ok = false;
            break;
        }
        Ranking::Entry entry;
        entry.id = post.id;
        entry.name = post.name;
        entry.points = std::min(kPointsCap, (base ? base->points : 0) + counted->add);
        const bool reachedNow = !base || entry.points != base->points;
        if (reachedNow) {
            const auto next = db->NextReached();
            if (!next) {
                ok = false;
                break;
            }
            entry.reached = *next;
        } else {
            entry.reached = base->reached;
        }
        std::int64_t coins = 0;
        if (!counted->stale && (!knowsUnpaid_ || unpaid_.contains(post.id))) {
            // The rewards are marked paid in the transaction whose reply carries them.
            const std::optional<std::int64_t> claimed = db->ClaimRewards(post.id, now);
            if (!claimed) {
                ok = false;
                break;
            }
            coins = *claimed;
            change.claimed = unpaid_.erase(post.id) > 0;
        }
        // Recorded before the next call that can fail: the claim above has
        // already changed memory.
        undo.push_back(std::move(change));
        // The player's row changes with a new name; its last_seen is kept to the
        // hour, which spares most posts a second write at a random place.
        const bool writePlayer = !cached || cached->name != entry.name || now - cached->seenWritten >= kSeenPrecision;
        entry.seenWritten = writePlayer ? now : cached->seenWritten;
        if (!db->WriteScore(tournament, entry, now, writePlayer)) {
            ok = false;
            break;
        }
        if (counted->mark) {
            counted->mark->reward += coins;
            if (!db->WritePostMark(post.id, *counted->mark)) {
                ok = false;
                break;
            }
        }

        // Points never fall, so a player only climbs: when the new rank is outside
        // the top, the old one was too, and the top has not changed.
        const bool changed =
            !cached || cached->points != entry.points || cached->reached != entry.reached || cached->name != entry.name;
        ranking_.Put(std::move(entry));
        const std::size_t rank = ranking_.RankOf(post.id);
        if (rank < protocol::kRankingTopCount) usersJsonDirty_ = usersJsonDirty_ || changed;
        protocol::RankingFields fields;
        fields.reward = std::min(kPointsCap, counted->resend + coins);
        fields.prizes = prizeTexts_;
        fields.points = ranking_.Find(post.id)->points;
        fields.secondsLeft = schedule_.SecondsLeft(tournament, now);
        fields.rank = static_cast<std::int64_t>(rank);
        answers[i] = PostReply{EscapedUsersJson(), std::move(fields)};
    }
    ok = ok && db->Commit();
    if (ok) return BatchResult::kCommitted;
    // Nothing of the batch is stored, so nothing of it stays in memory either.
    db->Rollback();
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        if (it->old) {
            ranking_.Put(std::move(*it->old));
        } else {
            ranking_.Remove(it->id);
        }
        if (it->claimed) unpaid_.insert(it->id);
    }
    usersJsonDirty_ = true;
    return settled ? BatchResult::kSettled : BatchResult::kFailed;
}

void TournamentStore::CatchUp() {
    lastCatchUp_ = std::chrono::steady_clock::now();
    Lease db = Acquire();
    const auto changes = db->ChangesSince(current_, changeHorizon_);
    if (!changes) {
        // Retried at the next batch or idle tick, from the same horizon.
        ReportFollowFailure(db->LastError());
        return;
    }
    changeHorizon_ = changes->horizon;
    for (const Ranking::Entry& row : changes->rows) {
        const Ranking::Entry* cached = ranking_.Find(row.id);
        // Every row read is at least as new as what this thread put in the ranking
        // (it committed that before reading); a total never goes backwards anyway.
        if (cached && (row.points < cached->points ||
                       (row.points == cached->points && row.reached == cached->reached && row.name == cached->name))) {
            continue;
        }
        Ranking::Entry entry = row;
        entry.seenWritten = cached ? cached->seenWritten : 0;
        ranking_.Put(std::move(entry));
        if (ranking_.RankOf(row.id) < protocol::kRankingTopCount) usersJsonDirty_ = true;
    }
    followFailing_ = false;
}

void TournamentStore::ReportFollowFailure(const std::string& why) {
    // Once per outage: an idle server retries every tick.
    if (followFailing_) return;
    followFailing_ = true;
    (void)std::fprintf(stderr, "quorvel-server: cannot read other servers' posts (retrying): %s\n", why.c_str());
}

std::int64_t TournamentStore::CurrentTournament() const {
    const std::lock_guard lock(mutex_);
    return current_;
}

}  // namespace quorvel::server
