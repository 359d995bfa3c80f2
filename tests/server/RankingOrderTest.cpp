// The tournament's order is written three times: the in-memory Ranking (a lone SQLite
// server ranks from it) and the SQL of both backends (rank counts, the top, the winners).
// The same random entries, with many equal points, must come out in the same order from
// all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "PgTournamentDb.h"
#include "Ranking.h"
#include "ServerFixture.h"
#include "SqliteTournamentDb.h"

namespace quorvel::server::test {
namespace {

constexpr std::int64_t kTournament = 424242;  // far from the one the server opened

class RankingOrder : public StorageTest {
protected:
    // The schema as the server migrates it, then the backend on its own.
    std::unique_ptr<TournamentDb> OpenBackend() {
        StartServer();
        StopServer();
        std::string error;
        std::unique_ptr<TournamentDb> db;
        if (GetParam() == Backend::kPostgres) db = PgTournamentDb::Open(dbPath_, false, error);
        else db = SqliteTournamentDb::Open(dbPath_, "normal", error);
        EXPECT_TRUE(db) << error;
        return db;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, RankingOrder, ::testing::Values(Backend::kSqlite, Backend::kPostgres), BackendName);

TEST_P(RankingOrder, RandomEntriesRankTheSameInMemoryAndInTheDatabase) {
    const std::unique_ptr<TournamentDb> db = OpenBackend();
    if (!db) return;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    // 300 posts of 200 players: points from a narrow range (ties everywhere, zeros too),
    // each post taking the next `reached`, as the store hands them out; a later post of a
    // player replaces the earlier one.
    constexpr int kPlayers = 200;
    std::uniform_int_distribution<int> player(0, kPlayers - 1);
    std::uniform_int_distribution<std::int64_t> points(0, 6);
    Ranking ranking;
    std::int64_t reached = 1;
    for (int post = 0; post < 300; ++post) {
        const int n = post < kPlayers ? post : player(rng);
        Ranking::Entry entry{TestId(n), "P" + std::to_string(n), points(rng) * 10, reached++, 0};
        ASSERT_TRUE(db->BeginPost(kTournament, entry.id)) << db->LastError();
        ASSERT_TRUE(db->WriteScore(kTournament, entry, kStart, true)) << db->LastError();
        ASSERT_TRUE(db->Commit()) << db->LastError();
        ranking.Put(std::move(entry));
    }
    ASSERT_EQ(ranking.Size(), static_cast<std::size_t>(kPlayers));
    const std::vector<const Ranking::Entry*> order = ranking.Top(kPlayers);

    ASSERT_TRUE(db->BeginSettle()) << db->LastError();
    std::vector<protocol::RankingUser> expectedTop;
    std::vector<std::string> expectedLeaders;
    for (const Ranking::Entry* e : order) {
        expectedTop.push_back({e->name, e->points});
        if (e->points > 0) expectedLeaders.push_back(e->id);
    }
    const auto all = db->ReadRankAndTop(kTournament, *order.front(), kPlayers);
    ASSERT_TRUE(all) << db->LastError();
    EXPECT_EQ(all->top, expectedTop);
    EXPECT_EQ(db->Leaders(kTournament, kPlayers), expectedLeaders);
    for (const Ranking::Entry* e : order) {
        const auto read = db->ReadRankAndTop(kTournament, *e, 1);  // the rank comes with at least one top row
        ASSERT_TRUE(read) << db->LastError();
        EXPECT_EQ(static_cast<std::size_t>(read->rank), ranking.RankOf(e->id)) << e->name;
    }
    const auto stored = db->LoadRanking(kTournament);
    db->Rollback();
    ASSERT_TRUE(stored);
    // A lone server rebuilds its Ranking from the stored rows: the same order again.
    Ranking reloaded;
    reloaded.Build(*stored);
    std::vector<std::string> again;
    for (const Ranking::Entry* e : reloaded.Top(kPlayers)) again.push_back(e->name);
    std::vector<std::string> first;
    for (const Ranking::Entry* e : order) first.push_back(e->name);
    EXPECT_EQ(again, first);
}

// Many players, so keys spread over many blocks that split and empty: every change
// (a new player, more points, a name, a removal as a failed batch makes) keeps rank,
// top and lookups those of a plain ordered set; a ranking built at once from rows is
// the same as one put together one by one.
TEST(RankingBlocks, RandomChangesKeepTheOrderOfAPlainSet) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    constexpr int kPlayers = 6000;
    struct Ref {
        std::int64_t points, reached;
    };
    std::map<std::string, Ref> byId;
    const auto order = [&] {
        std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> all;
        for (const auto& [id, ref] : byId) all.emplace_back(-ref.points, ref.reached, id);
        std::sort(all.begin(), all.end());
        return all;
    };
    Ranking ranking;
    std::int64_t reached = 1;
    std::uniform_int_distribution<int> player(0, kPlayers - 1);
    std::uniform_int_distribution<int> action(0, 9);
    for (int step = 0; step < 40'000; ++step) {
        const std::string id = TestId(player(rng));
        if (action(rng) == 0) {
            ranking.Remove(id);
            byId.erase(id);
        } else {
            const std::int64_t points = (byId.contains(id) ? byId[id].points : 0) + action(rng) * 3;
            byId[id] = {points, reached};
            ranking.Put({id, "N" + id, points, reached++, 0});
        }
        if (step % 5000 != 4999) continue;
        const auto expected = order();
        ASSERT_EQ(ranking.Size(), expected.size());
        for (std::size_t rank = 0; rank < expected.size(); rank += 37) {
            ASSERT_EQ(ranking.RankOf(std::get<2>(expected[rank])), rank) << "step " << step;
        }
        const auto top = ranking.Top(50);
        for (std::size_t i = 0; i < top.size(); ++i) ASSERT_EQ(top[i]->id, std::get<2>(expected[i]));
        EXPECT_EQ(ranking.Find(TestId(kPlayers + 1)), nullptr);
        EXPECT_EQ(ranking.RankOf(TestId(kPlayers + 1)), expected.size());
    }
    std::vector<Ranking::Entry> rows;
    for (const auto* e : ranking.Top(ranking.Size())) rows.push_back(*e);
    std::shuffle(rows.begin(), rows.end(), rng);
    Ranking built;
    built.Build(rows);
    ASSERT_EQ(built.Size(), ranking.Size());
    for (const auto& [id, ref] : byId) {
        ASSERT_EQ(built.RankOf(id), ranking.RankOf(id));
        ASSERT_EQ(built.Find(id)->points, ref.points);
    }
    // A built ranking takes changes like any other.
    built.Put({TestId(0), "Zero", 1'000'000, reached++, 0});
    EXPECT_EQ(built.RankOf(TestId(0)), 0u);
    built.Remove(TestId(0));
    EXPECT_EQ(built.Find(TestId(0)), nullptr);
}

}  // namespace
}  // namespace quorvel::server::test
