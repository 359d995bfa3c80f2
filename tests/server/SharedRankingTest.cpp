// Several servers on one PostgreSQL database, each ranking from memory: what one
// of them commits reaches the others' rank and top, also after a lost connection.
#include <chrono>
#include <map>
#include <thread>

#include "PgCluster.h"
#include "ServerFixture.h"

namespace quorvel::server::test {
namespace {

using Clock = std::chrono::steady_clock;

// What a zero-point post answers: the same on every server once they agree.
struct View {
    std::string rank;
    std::string points;
    std::vector<protocol::RankingUser> top;
    bool operator==(const View&) const = default;
};

class SharedPostgres : public ServerFixture {
protected:
    void SetUp() override {
        UsePostgres();
        if (IsSkipped()) return;
        StartServer();
        ASSERT_NO_FATAL_FAILURE(StartSecond());
        ports_[0] = port_;
    }
    void TearDown() override {
        if (second_) second_->Stop();
        if (secondThread_.joinable()) secondThread_.join();
    }

    void StartSecond() {
        second_ = std::make_unique<QuorvelServer>(BaseConfig(), clock_);
        std::string error;
        const auto port = second_->Start(error);
        ASSERT_TRUE(port) << error;
        ports_[1] = *port;
        secondThread_ = std::thread([this] { second_->Run(); });
    }

    // A post through server 0 or 1.
    protocol::TournamentReply PostVia(int server, const std::string& id, std::int64_t points, const std::string& name) {
        port_ = ports_[server];
        return PostOk(id, points, name);
    }
    View ViewVia(int server, const std::string& id, const std::string& name) {
        const protocol::TournamentReply reply = PostVia(server, id, 0, name);
        return {reply.other.MyRank(), reply.other.Points(), reply.users};
    }
    // How long until both servers answer the player the same; fails after 3 s.
    std::chrono::milliseconds UntilBothAgree(const std::string& id, const std::string& name, View* agreed = nullptr) {
        const auto start = Clock::now();
        for (;;) {
            const View a = ViewVia(0, id, name);
            const View b = ViewVia(1, id, name);
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (a == b) {
                if (agreed) *agreed = a;
                return waited;
            }
            if (waited > std::chrono::seconds(3)) {
                ADD_FAILURE() << "the servers still differ for " << name << ": rank " << a.rank << " vs " << b.rank
                              << ", points " << a.points << " vs " << b.points;
                return waited;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int ports_[2] = {0, 0};
    std::unique_ptr<QuorvelServer> second_;
    std::thread secondThread_;
};

TEST_F(SharedPostgres, BothServersGiveTheSameRankAndTopWithinASecondOfAPost) {
    // 60 players, more than the top holds, many on equal totals; each post goes
    // through one server or the other, some players through both.
    constexpr int kPlayers = 60;
    std::map<int, std::int64_t> totals;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kPlayers; ++i) {
            const std::int64_t points = 10 * ((i * 7 + round * 3) % 9);
            const int server = (i + round) % 2;
            const auto reply = PostVia(server, TestId(i), points, "Player " + std::to_string(i));
            totals[i] += points;
            ASSERT_EQ(reply.other.Points(), std::to_string(totals[i])) << "player " << i << " round " << round;
        }
    }
    // One more post through server 1 that moves a player into first place: server
    // 0 ranks it so within a second, and both tops are the same list.
    const std::int64_t lead = totals.rbegin()->second + 1000;
    PostVia(1, TestId(7), lead, "Player 7");
    View view;
    const auto waited = UntilBothAgree(TestId(7), "Player 7", &view);
    EXPECT_LT(waited, std::chrono::seconds(1));
    EXPECT_EQ(view.rank, "1");
    EXPECT_EQ(view.points, std::to_string(totals[7] + lead));
    ASSERT_EQ(view.top.size(), protocol::kRankingTopCount);
    EXPECT_EQ(view.top.front().name, "Player 7");
    for (const int i : {0, 13, 59})
        EXPECT_LT(UntilBothAgree(TestId(i), "Player " + std::to_string(i)), std::chrono::seconds(1));
    // A new name reaches the other server's top too.
    PostVia(0, TestId(7), 0, "Renamed");
    EXPECT_LT(UntilBothAgree(TestId(7), "Renamed", &view), std::chrono::seconds(1));
    EXPECT_EQ(view.top.front().name, "Renamed");
}

TEST_F(SharedPostgres, AServerWhoseConnectionDroppedCatchesUp) {
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    ASSERT_TRUE(cluster) << why;
    PostVia(0, TestId(1), 100, "Alice");
    PostVia(1, TestId(2), 50, "Bob");
    ASSERT_LT(UntilBothAgree(TestId(2), "Bob"), std::chrono::seconds(1));
    // Both servers' connections end, as in a failover; a post through one of them
    // is taken up on a new connection, and the other, idle meanwhile, hears of it.
    const std::string ended = cluster->Query(
        dbPath_,
        "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = current_database()"
        " AND application_name = 'quorvel-server'");
    ASSERT_EQ(ended, "2\t\n");
    const auto reply = PostVia(1, TestId(2), 100, "Bob");
    EXPECT_EQ(reply.other.Points(), "150");
    EXPECT_EQ(reply.other.MyRank(), "1");
    View view;
    EXPECT_LT(UntilBothAgree(TestId(1), "Alice", &view), std::chrono::seconds(1));
    EXPECT_EQ(view.rank, "2");
    ASSERT_EQ(view.top.size(), 2U);
    EXPECT_EQ(view.top[0].name, "Bob");
    EXPECT_EQ(view.top[0].score, 150);
}

// A database a version-2 server left, with a week's rows in it, is taken up by the
// ranking from memory: the totals, their order and a later post stay right.
class SharedPostgresSchema : public ServerFixture {};

TEST_F(SharedPostgresSchema, AVersionTwoDatabaseWithRowsMigratesAndRanksAsBefore) {
    UsePostgres();
    if (IsSkipped()) return;
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    ASSERT_TRUE(cluster) << why;
    StartServer();
    PostOk(TestId(1), 300, "Alice");
    PostOk(TestId(2), 500, "Bob");
    PostOk(TestId(3), 300, "Carol");
    StopServer();
    // Back to the version-2 schema: the rank index, no change column.
    for (const char* sql : {"DROP INDEX scores_changed", "ALTER TABLE scores DROP COLUMN changed",
                            "CREATE INDEX scores_rank ON scores(tournament, points DESC, reached)",
                            "UPDATE schema_version SET version = 2"})
        ASSERT_EQ(cluster->Query(dbPath_, sql).rfind("ERROR", 0), std::string::npos) << sql;
    StartServer();
    const auto carol = PostOk(TestId(3), 0, "Carol");
    EXPECT_EQ(carol.other.Points(), "300");
    EXPECT_EQ(carol.other.MyRank(), "3");  // Alice reached 300 first
    ASSERT_EQ(carol.users.size(), 3U);
    EXPECT_EQ(carol.users[0].name, "Bob");
    EXPECT_EQ(carol.users[1].name, "Alice");
    const auto alice = PostOk(TestId(1), 250, "Alice");
    EXPECT_EQ(alice.other.Points(), "550");
    EXPECT_EQ(alice.other.MyRank(), "1");
    EXPECT_EQ(cluster->Query(dbPath_, "SELECT version FROM schema_version"), "3\t\n");
}

}  // namespace
}  // namespace quorvel::server::test
