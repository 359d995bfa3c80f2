// Faults under the store: a database call that fails anywhere in a batch, and a
// clock that steps back over a settled tournament.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "PgCluster.h"
#include "PgTournamentDb.h"
#include "ServerFixture.h"
#include "SqliteTournamentDb.h"
#include "TournamentStore.h"

namespace quorvel::server::test {
namespace {

namespace fs = std::filesystem;

// Forwards every call and, once armed, fails the k-th call from the next
// transaction on. It can hold a transaction's start until told to go on, so that
// the posts submitted meanwhile form the next batch together.
class FailingDb final : public TournamentDb {
public:
    explicit FailingDb(std::unique_ptr<TournamentDb> inner) : inner_(std::move(inner)) {}

    // The next BeginPost waits for Release.
    void Hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    // Lets the held transaction go on; the k-th call after it fails (0: none).
    void Release(int failAt) {
        {
            const std::lock_guard lock(mutex_);
            failAt_ = failAt;
            pendingCount_ = true;
            held_ = false;
        }
        wake_.notify_all();
    }
    // Waits until a transaction is held.
    void WaitHeld() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return holding_; });
    }
    int Calls() const { return calls_.load(); }

    bool Shared() const override { return inner_->Shared(); }
    const std::vector<std::string_view>& Migrations() const override { return inner_->Migrations(); }
    std::string LastError() const override { return failed_ ? "injected failure" : inner_->LastError(); }
    bool BeginMigration() override { return inner_->BeginMigration(); }
    std::optional<std::int64_t> SchemaVersion() override { return inner_->SchemaVersion(); }
    bool RunScript(std::string_view script) override { return inner_->RunScript(script); }
    bool SetSchemaVersion(std::int64_t version) override { return inner_->SetSchemaVersion(version); }

    bool BeginPost(std::int64_t tournament, const std::string& player) override {
        return Enter() ? inner_->BeginPost(tournament, player) : !Fail() && inner_->BeginPost(tournament, player);
    }
    bool BeginBatch(std::int64_t tournament, const std::vector<BatchKey>& posts, std::int64_t now) override {
        return Enter() ? inner_->BeginBatch(tournament, posts, now)
                       : !Fail() && inner_->BeginBatch(tournament, posts, now);
    }
    bool BeginSettle() override { return !Fail() && inner_->BeginSettle(); }
    bool Commit() override { return !Fail() && inner_->Commit(); }
    void Rollback() override { inner_->Rollback(); }
    std::optional<std::vector<std::int64_t>> Unsettled(std::int64_t before) override {
        return Fail() ? std::nullopt : inner_->Unsettled(before);
    }
    std::optional<std::vector<std::string>> Leaders(std::int64_t tournament, std::size_t count) override {
        return Fail() ? std::nullopt : inner_->Leaders(tournament, count);
    }
    bool Award(std::int64_t tournament, const std::string& player, std::int64_t place, std::int64_t coins) override {
        return !Fail() && inner_->Award(tournament, player, place, coins);
    }
    bool MarkSettled(std::int64_t tournament, std::int64_t now) override {
        return !Fail() && inner_->MarkSettled(tournament, now);
    }
    std::optional<std::int64_t> LastSettled() override { return Fail() ? std::nullopt : inner_->LastSettled(); }
    std::optional<ScoreRead> ReadScore(std::int64_t tournament, const std::string& player) override {
        return Fail() ? std::nullopt : inner_->ReadScore(tournament, player);
    }
    std::optional<std::int64_t> NextReached() override { return Fail() ? std::nullopt : inner_->NextReached(); }
    bool WriteScore(std::int64_t tournament, const Ranking::Entry& entry, std::int64_t now, bool player) override {
        return !Fail() && inner_->WriteScore(tournament, entry, now, player);
    }
    std::optional<std::int64_t> ClaimRewards(const std::string& player, std::int64_t now) override {
        return Fail() ? std::nullopt : inner_->ClaimRewards(player, now);
    }
    std::optional<std::optional<PostMark>> ReadPostMark(const std::string& player) override {
        return Fail() ? std::nullopt : inner_->ReadPostMark(player);
    }
    bool WritePostMark(const std::string& player, const PostMark& mark) override {
        return !Fail() && inner_->WritePostMark(player, mark);
    }
    std::optional<RankAndTop> ReadRankAndTop(std::int64_t tournament, const Ranking::Entry& entry,
                                             std::size_t count) override {
        return Fail() ? std::nullopt : inner_->ReadRankAndTop(tournament, entry, count);
    }
    std::optional<std::vector<Ranking::Entry>> LoadRanking(std::int64_t tournament) override {
        return Fail() ? std::nullopt : inner_->LoadRanking(tournament);
    }
    std::optional<std::vector<std::string>> UnpaidPlayers() override {
        return Fail() ? std::nullopt : inner_->UnpaidPlayers();
    }

    std::optional<std::int64_t> ChangeHorizon() override { return inner_->ChangeHorizon(); }
    std::optional<ScoreChanges> ChangesSince(std::int64_t tournament, std::int64_t horizon) override {
        return inner_->ChangesSince(tournament, horizon);
    }

private:
    // At a transaction's start: true when this one is held (and then not counted);
    // otherwise starts counting after a Release.
    bool Enter() {
        std::unique_lock lock(mutex_);
        if (held_) {
            holding_ = true;
            wake_.notify_all();
            wake_.wait(lock, [this] { return !held_; });
            holding_ = false;
            counting_ = false;
            return true;
        }
        if (pendingCount_) {
            pendingCount_ = false;
            counting_ = true;
            calls_ = 0;
        }
        return false;
    }
    bool Fail() {
        if (!counting_) return false;
        failed_ = ++calls_ == failAt_;
        return failed_;
    }

    std::unique_ptr<TournamentDb> inner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool held_ = false;
    bool holding_ = false;
    bool pendingCount_ = false;
    // The rest is touched by the store's one committing thread only.
    bool counting_ = false;
    int failAt_ = 0;
    std::atomic<int> calls_{0};
    bool failed_ = false;
};

class StoreFault : public StorageTest {
protected:
    std::unique_ptr<TournamentStore> OpenStore(FailingDb** failing = nullptr) {
        std::string error;
        std::unique_ptr<TournamentDb> db;
        if (GetParam() == Backend::kPostgres) db = PgTournamentDb::Open(dbPath_, false, error);
        else db = SqliteTournamentDb::Open(dbPath_, "normal", error);
        EXPECT_TRUE(db) << error;
        if (!db) return nullptr;
        auto wrapped = std::make_unique<FailingDb>(std::move(db));
        if (failing) *failing = wrapped.get();
        std::vector<std::unique_ptr<TournamentDb>> pool;
        pool.push_back(std::move(wrapped));
        config_ = BaseConfig();
        auto store = TournamentStore::OpenOn(config_, clock_, std::move(pool), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // A new store to open: a file beside the others, or a new database.
    void FreshStore(const std::string& name) {
        if (GetParam() == Backend::kSqlite) {
            dbPath_ = (dir_ / name).string();
            return;
        }
        std::string why;
        PgCluster* cluster = PgCluster::Shared(why);
        ASSERT_TRUE(cluster) << why;
        dbPath_ = cluster->CreateDatabase();
    }

    ServerConfig config_;
};

INSTANTIATE_TEST_SUITE_P(Backends, StoreFault, ::testing::Values(Backend::kSqlite, Backend::kPostgres), BackendName);

TEST_P(StoreFault, AFailedCallAnywhereInABatchChangesNothingInTheFileOrInMemory) {
    FailingDb* failing = nullptr;
    auto store = OpenStore(&failing);
    ASSERT_TRUE(store);
    const std::string a = TestId(1), b = TestId(2), c = TestId(3), fresh = TestId(4);
    ASSERT_TRUE(store->Post({a, "Alice", 300}));
    ASSERT_TRUE(store->Post({b, "Bob", 200}));
    ASSERT_TRUE(store->Post({c, "Carol", 100}));
    // The next tournament: the first post settles the last one, so Alice and Bob
    // have rewards waiting (their claim is part of the batch below).
    clock_.Advance(kLength);
    ASSERT_TRUE(store->Post({c, "Carol", 50}));

    // Alice twice (her reward in the first reply only), a new player, Bob.
    // Bob's post is numbered, so its reads and writes of the post number fail in turn too.
    const std::vector<PlayerPost> batch = {
        {a, "Alice", 5}, {fresh, "Newcomer", 70}, {b, "Bob", 3, 1}, {a, "Alice A", 1}};
    const auto run = [&](int failAt) {
        failing->Hold();
        std::mutex mutex;
        std::condition_variable done;
        std::optional<PostReply> holding;
        std::vector<std::optional<PostReply>> replies(batch.size());
        std::size_t answered = 0;
        store->Submit({c, "Carol", 0}, [&](std::optional<PostReply> reply) {
            const std::lock_guard lock(mutex);
            holding = std::move(reply);
            ++answered;
            done.notify_all();
        });
        // The holding post's transaction waits until every post of the batch is queued.
        failing->WaitHeld();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            store->Submit(batch[i], [&, i](std::optional<PostReply> reply) {
                const std::lock_guard lock(mutex);
                replies[i] = std::move(reply);
                ++answered;
                done.notify_all();
            });
        }
        failing->Release(failAt);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return answered == batch.size() + 1; });
        EXPECT_TRUE(holding);
        return replies;
    };

    int failAt = 1;
    for (;; ++failAt) {
        SCOPED_TRACE("call " + std::to_string(failAt) + " fails");
        const std::string before = DumpDb();
        const auto replies = run(failAt);
        if (failing->Calls() < failAt) {
            // Fewer calls than that: the batch went through, as the last check below wants.
            for (const auto& reply : replies) ASSERT_TRUE(reply);
            // In this tournament: Carol 50, then Alice 5, the newcomer 70, Bob 3, Alice 6.
            EXPECT_EQ(replies[0]->fields.reward, 5000);
            EXPECT_EQ(replies[0]->fields.points, 5);
            EXPECT_EQ(replies[0]->fields.rank, 1);
            EXPECT_EQ(replies[1]->fields.points, 70);
            EXPECT_EQ(replies[1]->fields.rank, 0);
            EXPECT_EQ(replies[2]->fields.reward, 3000);
            EXPECT_EQ(replies[2]->fields.points, 3);
            EXPECT_EQ(replies[2]->fields.rank, 3);
            EXPECT_EQ(replies[3]->fields.reward, 0);
            EXPECT_EQ(replies[3]->fields.points, 6);
            EXPECT_EQ(replies[3]->fields.rank, 2);
            EXPECT_NE(replies[3]->escapedUsers->find("Alice A"), std::string::npos) << *replies[3]->escapedUsers;
            break;
        }
        for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_FALSE(replies[i]) << "post " << i;
        EXPECT_EQ(DumpDb(), before);
    }
    EXPECT_GT(failAt, 8);  // every call of the batch has failed once
    failing->Release(0);   // What memory holds agrees with the file after a restart.
    const auto seen = store->Post({fresh, "Newcomer", 0});
    store.reset();
    auto again = OpenStore();
    ASSERT_TRUE(again);
    const auto reread = again->Post({fresh, "Newcomer", 0});
    ASSERT_TRUE(seen && reread);
    EXPECT_EQ(seen->fields.rank, reread->fields.rank);
    EXPECT_EQ(seen->fields.points, reread->fields.points);
    EXPECT_EQ(*seen->escapedUsers, *reread->escapedUsers);
}

// The clock steps back over a tournament that was settled: while running and
// across a restart, posts go into the tournament after it, never into it again.
TEST_P(StoreFault, AClockSteppingBackNeverReopensASettledTournament) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "across a restart" : "while running");
        FreshStore(restart ? "restart.db" : "live.db");
        clock_.Set(kStart + 100);
        auto store = OpenStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Post({TestId(1), "Alice", 100}));
        clock_.Set(kStart + kLength + 10);  // tournament 1: tournament 0 is settled
        ASSERT_TRUE(store->Post({TestId(2), "Bob", 1}));
        const std::string settled = DumpDb();
        clock_.Set(kStart + 200);  // back into tournament 0
        if (restart) {
            store.reset();
            store = OpenStore();
            ASSERT_TRUE(store);
        }
        const auto late = store->Post({TestId(1), "Alice", 7});
        ASSERT_TRUE(late);
        EXPECT_EQ(late->fields.points, 7) << "counted into tournament 1, not onto the 100 of tournament 0";
        EXPECT_EQ(late->fields.reward, 5000);
        EXPECT_LE(late->fields.secondsLeft, kLength);
        EXPECT_EQ(store->CurrentTournament(), 1);
        // Tournament 0's rows are as they were when it was settled.
        const std::string now = DumpDb();
        EXPECT_NE(settled.find("0\t" + TestId(1) + "\t100\t"), std::string::npos) << settled;
        EXPECT_NE(now.find("0\t" + TestId(1) + "\t100\t"), std::string::npos) << now;
        EXPECT_NE(now.find("1\t" + TestId(1) + "\t7\t"), std::string::npos) << now;
    }
}

}  // namespace
}  // namespace quorvel::server::test
