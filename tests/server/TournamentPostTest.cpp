// Valid posts over real HTTP: registration, points, ranking, prizes, time left,
// rewards after a tournament ends, restarts, the other endpoints.
#include <atomic>
#include <fstream>
#include <thread>
#include <random>
#include <sstream>

#include "AccessLog.h"
#include "PgCluster.h"
#include "ServerFixture.h"
#include "quorvel/protocol/AdIds.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server::test {
namespace {

namespace p = quorvel::protocol;

using TournamentPost = ServerFixture;
using TournamentStorage = StorageTest;
// Each TEST_P below runs twice, once on SQLite and once on PostgreSQL, so both stores must give
// the same replies.
INSTANTIATE_TEST_SUITE_P(Backends, TournamentStorage, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         BackendName);

TEST_P(TournamentStorage, RegistersAccumulatesAndRanks) {
    StartServer();
    const std::string a = TestId(1), b = TestId(2), c = TestId(3);
    p::TournamentReply first = PostOk(a, 100, "Alice");
    EXPECT_EQ(first.users, (std::vector<p::RankingUser>{{"Alice", 100}}));
    EXPECT_EQ(first.other.MyRank(), "1");
    EXPECT_EQ(first.other.Points(), "100");
    EXPECT_EQ(first.other.Reward(), 0);
    EXPECT_EQ(first.other.L1Coins(), "5000");
    EXPECT_EQ(first.other.L2Coins(), "3000");
    EXPECT_EQ(first.other.L3Coins(), "1000");
    EXPECT_EQ(first.other.TournamentTime(), kLength - 100);

    PostOk(b, 300, "Bob");
    clock_.Advance(10);
    const p::TournamentReply again = PostOk(a, 50, "Alice B");  // a new name replaces the old one
    EXPECT_EQ(again.other.Points(), "150");
    EXPECT_EQ(again.other.MyRank(), "2");
    EXPECT_EQ(again.other.TournamentTime(), kLength - 110);
    EXPECT_EQ(again.users, (std::vector<p::RankingUser>{{"Bob", 300}, {"Alice B", 150}}));

    // Equal points: whoever reached them first stays ahead.
    const p::TournamentReply tie = PostOk(c, 150, "Carol");
    EXPECT_EQ(tie.other.MyRank(), "3");
    // Zero points still answers with the current standing and changes no order.
    const p::TournamentReply look = PostOk(a, 0, "Alice B");
    EXPECT_EQ(look.other.MyRank(), "2");
    EXPECT_EQ(look.users.size(), 3u);
}

TEST_P(TournamentStorage, SendsTheTopFiftyAndTheRankOfAnyone) {
    StartServer();
    for (int i = 0; i < 60; ++i) PostOk(TestId(100 + i), 1000 - i, "Player " + std::to_string(i));
    const p::TournamentReply last = PostOk(TestId(159), 0, "Player 59");
    ASSERT_EQ(last.users.size(), 50u);
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(last.users[i].score, 1000 - static_cast<int>(i));
    EXPECT_EQ(last.other.MyRank(), "60");
    // Climbing into the top fifty shows up in the list at once.
    const p::TournamentReply climb = PostOk(TestId(159), 100, "Player 59");
    EXPECT_EQ(climb.other.MyRank(), "1");
    EXPECT_EQ(climb.users.front(), (p::RankingUser{"Player 59", 1041}));
}

TEST_P(TournamentStorage, RewardOfAFinishedTournamentIsPaidOnceEvenAcrossRestarts) {
    StartServer();
    const std::string first = TestId(1), second = TestId(2), third = TestId(3), fourth = TestId(4), zero = TestId(5);
    PostOk(first, 500, "First");
    PostOk(second, 300, "Second");
    PostOk(third, 100, "Third");
    PostOk(fourth, 50, "Fourth");
    PostOk(zero, 0, "Nothing");

    clock_.Advance(kLength);  // the next tournament has begun
    const p::TournamentReply paid = PostOk(first, 0, "First");
    EXPECT_EQ(paid.other.Reward(), 5000);
    EXPECT_EQ(paid.other.Points(), "0");
    EXPECT_EQ(paid.other.MyRank(), "1");
    EXPECT_EQ(paid.other.TournamentTime(), kLength - 100);
    EXPECT_EQ(paid.users, (std::vector<p::RankingUser>{{"First", 0}}));
    EXPECT_EQ(PostOk(first, 10, "First").other.Reward(), 0);
    EXPECT_EQ(PostOk(second, 0, "Second").other.Reward(), 3000);
    EXPECT_EQ(PostOk(fourth, 0, "Fourth").other.Reward(), 0);

    StopServer();
    StartServer();
    EXPECT_EQ(PostOk(second, 0, "Second").other.Reward(), 0);
    EXPECT_EQ(PostOk(third, 0, "Third").other.Reward(), 1000);
    EXPECT_EQ(PostOk(third, 0, "Third").other.Reward(), 0);

    // A tournament that ended while the server was down is settled at start.
    PostOk(fourth, 999, "Fourth");
    StopServer();
    clock_.Advance(3 * kLength);
    StartServer();
    EXPECT_EQ(PostOk(fourth, 0, "Fourth").other.Reward(), 5000);
    EXPECT_EQ(PostOk(first, 0, "First").other.Reward(), 3000);  // second with 10 points
}

// A post sent again after its reply was lost carries the same post number: it
// counts only the points gathered since and carries the lost reply's coins again;
// an older number counts nothing; a post without a number counts as ever.
TEST_P(TournamentStorage, ANumberedPostSentAgainCountsOnce) {
    StartServer();
    std::mt19937 engine(5);
    const p::RandomInt random = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); };
    const std::string id = TestId(1);
    const auto post = [&](std::int64_t points, std::optional<std::int64_t> number) {
        p::TournamentForm form = p::MakeTournamentForm(id, points, "Numbered", random);
        if (number) form.psn = std::to_string(*number);
        const auto result = PostBody(p::BuildTournamentFormBody(form));
        const auto reply = p::ParseTournamentReply(result ? result->body : std::string());
        EXPECT_TRUE(reply.Ok()) << (result ? result->body : "no reply");
        return reply.reply.other;
    };
    const struct Step {
        const char* what;
        std::int64_t points;
        std::optional<std::int64_t> number;
        const char* total;
    } steps[] = {
        {"a first post", 100, 1, "100"},
        {"the same post again", 100, 1, "100"},
        {"again, with 30 points gathered since", 130, 1, "130"},
        {"the next post", 10, 2, "140"},
        {"a late copy of an older one", 500, 1, "140"},
        {"a post without a number", 5, std::nullopt, "145"},
        {"a number far ahead", 1, 1'000'000'000'000, "146"},
    };
    for (const Step& step : steps) EXPECT_EQ(post(step.points, step.number).Points(), step.total) << step.what;

    // The coins of a reply that was lost come again with its repeat, and only then.
    PostOk(TestId(2), 10, "Runner-up");
    clock_.Advance(kLength);
    EXPECT_EQ(post(0, 2'000'000'000'000).Reward(), 5000);
    EXPECT_EQ(post(0, 2'000'000'000'000).Reward(), 5000);
    EXPECT_EQ(post(0, 2'000'000'000'001).Reward(), 0);
    EXPECT_EQ(post(0, 2'000'000'000'000).Reward(), 0);
    StopServer();
    StartServer();
    EXPECT_EQ(post(4, 2'000'000'000'001).Points(), "4");
    EXPECT_EQ(post(4, 2'000'000'000'001).Points(), "4");
}

TEST_P(TournamentStorage, PointsSurviveARestartAndTheSchemaIsVersioned) {
    StartServer();
    PostOk(TestId(1), 70, "Keeper");
    StopServer();
    StartServer();
    EXPECT_EQ(PostOk(TestId(1), 5, "Keeper").other.Points(), "75");
    EXPECT_NE(DumpDb().find("schema_version"), std::string::npos);
}

TEST_P(TournamentStorage, ConcurrentPostsAreAllCounted) {
    StartServer();
    constexpr int kThreads = 6, kPosts = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPosts; ++i) PostOk(TestId(t % 3), 1, "Shared " + std::to_string(t % 3));
        });
    }
    for (std::thread& thread : threads) thread.join();
    const p::TournamentReply reply = PostOk(TestId(0), 0, "Shared 0");
    ASSERT_EQ(reply.users.size(), 3u);
    for (const p::RankingUser& user : reply.users) EXPECT_EQ(user.score, 2 * kPosts);
}

TEST_P(TournamentStorage, HugeTotalsAreCappedToWhatTheGameCanRead) {
    ServerConfig config = BaseConfig();
    config.maxPoints = 2'000'000'000;
    StartServer(config);
    PostOk(TestId(1), 2'000'000'000, "Whale");
    const p::TournamentReply reply = PostOk(TestId(1), 2'000'000'000, "Whale");
    EXPECT_EQ(reply.other.Points(), "2147483647");
}

// The game clears its week score only after an accepted post: a score above the
// bound is taken as the bound, so the player is never stuck until the week ends.
TEST_P(TournamentStorage, PointsAboveTheMaximumAreCappedNotRefused) {
    ServerConfig config = BaseConfig();
    config.maxPoints = 1000;
    StartServer(config);
    EXPECT_EQ(PostOk(TestId(1), 5000, "Big Scorer").other.Points(), "1000");
    EXPECT_EQ(PostOk(TestId(1), 2'147'483'647, "Big Scorer").other.Points(), "2000");
    EXPECT_EQ(PostOk(TestId(1), 1000, "Big Scorer").other.Points(), "3000");
    EXPECT_EQ(PostOk(TestId(2), 999, "Small").other.Points(), "999");
}

TEST_F(TournamentPost, AdIdsArriveInTheirPermutedForm) {
    ServerConfig config = BaseConfig();
    config.adIds = {"ca-app-pub-1234567890~0987654321", "ca-app-pub-1/2", "ca-app-pub-3/4", "ca-app-pub-5/6",
                    "ca-app-pub-7/8"};
    StartServer(config);
    const auto result = Get(std::string(p::kAdIdsPath));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body.find("1234567890"), std::string::npos);
    const auto ids = p::ParseAdIdReply(result->body);
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, config.adIds);
}

TEST_F(TournamentPost, PrivacyPageSaysWhatIsStored) {
    ServerConfig config = BaseConfig();
    config.privacyContact = "<ops@example.org>";
    StartServer(config);
    const auto result = Get(std::string(p::kPrivacyPath));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
    for (const char* text :
         {"<title>Quorvel", "Tournament id", "Tournament name", "Points", "&lt;ops@example.org&gt;"}) {
        EXPECT_NE(result->body.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(result->body.find("<ops@"), std::string::npos);
    EXPECT_EQ(Get("/Quorvel/nothing.php")->status, 404);
}

TEST_F(TournamentPost, AccessLogNeverHoldsAFullId) {
    ServerConfig config = BaseConfig();
    config.accessLog = (dir_ / "access.log").string();
    StartServer(config);
    const std::string id = TestId(4242);
    PostOk(id, 10, "Logged");
    PostBody("imi=" + id + "&eim=x&iem=y&pnt=1&nme=Logged");
    StopServer();
    std::ifstream in(config.accessLog);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_NE(log.find(" ok id=" + id.substr(0, 4) + "\u2026"), std::string::npos) << log;
    EXPECT_NE(log.find("bad_eim"), std::string::npos) << log;
    EXPECT_EQ(log.find(id.substr(0, 5)), std::string::npos) << log;
    EXPECT_EQ(log.find("Logged"), std::string::npos) << log;
}

// A full disk: the first failed write says so once on standard error; the requests go on.
TEST(AccessLogFile, AFailedWriteIsReportedOnceAndNeverStopsTheServer) {
    std::string error;
    auto log = AccessLog::Open("/dev/full", error);
    ASSERT_TRUE(log) << error;
    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round) {
        log->Write(AccessRecord{"127.0.0.1", "POST", "/Quorvel/leader.php", 200, "ok", "", 10});
        log->Flush();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("access log write failed (No space left on device)"), std::string::npos) << said;
    EXPECT_EQ(said.find("failed", said.find("failed") + 1), std::string::npos) << said;
}

// With several servers on one database a lost connection must cost one reply,
// never the process: the next request connects again.
class PostgresStore : public ServerFixture {
protected:
    void SetUp() override { UsePostgres(); }
};

// A connection the database ended while it was idle (a restart, an administrator)
// is opened again before the next post's transaction: no post is lost to it.
TEST_F(PostgresStore, AConnectionEndedWhileIdleIsOpenedAgainForTheNextPost) {
    StartServer();
    PostOk(TestId(1), 10, "Survivor");
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    ASSERT_TRUE(cluster) << why;
    const std::string killed = cluster->Query(dbPath_,
                                              "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
                                              " WHERE datname = current_database() AND pid <> pg_backend_pid()");
    ASSERT_NE(killed, "0\t\n") << killed;
    EXPECT_EQ(PostOk(TestId(1), 5, "Survivor").other.Points(), "15");
    EXPECT_EQ(PostOk(TestId(1), 7, "Survivor").other.Points(), "22");
}

// PostgreSQL restarted while posts keep coming: posts in flight are answered with
// the error envelope, the server connects again, and a game that sends a failed post
// again with its post number ends with every point counted exactly once.
TEST_F(PostgresStore, ARestartUnderLoadLosesAndDoublesNothingThatIsSentAgain) {
    ServerConfig config = BaseConfig();
    config.dbConnections = 4;
    StartServer(config);
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    ASSERT_TRUE(cluster) << why;
    constexpr int kPlayers = 4, kPosts = 400;
    std::atomic<int> failures{0};
    std::atomic<bool> restarted{false};
    std::atomic<int> okAfterRestart{0};
    std::vector<std::thread> players;
    for (int t = 0; t < kPlayers; ++t) {
        players.emplace_back([&, t] {
            std::mt19937 engine(static_cast<unsigned>(t));
            const p::RandomInt random = [&](int lo, int hi) {
                return std::uniform_int_distribution<int>(lo, hi - 1)(engine);
            };
            for (int n = 1; n <= kPosts; ++n) {
                p::TournamentForm form = p::MakeTournamentForm(TestId(t), n, "Steady", random);
                form.psn = std::to_string(n);
                // As the game does: the same post, number and all, until it is answered.
                for (int attempt = 0; attempt < 200; ++attempt) {
                    const auto result = PostBody(p::BuildTournamentFormBody(form));
                    if (result && p::ParseTournamentReply(result->body).Ok()) {
                        if (restarted) ++okAfterRestart;
                        break;
                    }
                    ++failures;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(cluster->Restart());
    restarted = true;
    for (std::thread& thread : players) thread.join();
    EXPECT_GT(okAfterRestart.load(), 0);
    for (int t = 0; t < kPlayers; ++t) {
        EXPECT_EQ(PostOk(TestId(t), 0, "Steady").other.Points(), std::to_string(kPosts * (kPosts + 1) / 2)) << t;
    }
    std::cerr << "posts refused while PostgreSQL restarted: " << failures.load() << "\n";
}

TEST_F(PostgresStore, ADatabaseOfANewerSchemaIsLeftAlone) {
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    ASSERT_TRUE(cluster) << why;
    ASSERT_EQ(cluster->Query(dbPath_, "CREATE TABLE schema_version(version BIGINT NOT NULL)"), "");
    ASSERT_EQ(cluster->Query(dbPath_, "INSERT INTO schema_version VALUES(99)"), "");
    QuorvelServer server(BaseConfig(), clock_);
    std::string error;
    EXPECT_FALSE(server.Start(error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_EQ(cluster->Query(dbPath_, "SELECT COUNT(*) FROM pg_tables WHERE tablename = 'scores'"), "0\t\n");
}

}  // namespace
}  // namespace quorvel::server::test
