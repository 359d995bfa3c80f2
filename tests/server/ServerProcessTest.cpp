// The quorvel-server program itself: flags, --make-form, signals, and no answered
// post lost to SIGKILL.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <latch>
#include <thread>
#include <fstream>
#include <random>

#include "PgCluster.h"
#include "ServerFixture.h"
#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/FormCodec.h"
#include "quorvel/protocol/Text.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server::test {
namespace {

namespace p = quorvel::protocol;

struct Output {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the server binary to its end with the given arguments.
Output RunServer(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]), close(err[0]), close(out[1]), close(err[1]);
        std::vector<char*> argv{const_cast<char*>(QUORVEL_SERVER_BINARY)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]), close(err[1]);
    Output result;
    const auto drain = [](int fd, std::string& into) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<std::size_t>(n));
        close(fd);
    };
    drain(out[0], result.out);
    drain(err[0], result.err);
    int status = 0;
    waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A server running as its own process; its port is read from its start-up line.
class ServerProcess {
public:
    ServerProcess(const std::string& db, const std::string& config) {
        int err[2];
        if (pipe(err) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(err[1], 2);
            close(err[0]), close(err[1]);
            execl(QUORVEL_SERVER_BINARY, QUORVEL_SERVER_BINARY, "--config", config.c_str(), "--listen", "127.0.0.1:0",
                  "--db", db.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(err[1]);
        errFd_ = err[0];
        std::string text;
        char c;
        while (text.find('\n') == std::string::npos && read(errFd_, &c, 1) == 1) text.push_back(c);
        const std::size_t at = text.find("127.0.0.1:");
        if (at != std::string::npos) port_ = std::atoi(text.c_str() + at + 10);
        firstLine_ = text;
    }
    ~ServerProcess() {
        if (pid_ > 0) Signal(SIGKILL), Wait();
        if (errFd_ >= 0) close(errFd_);
    }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    const std::string& FirstLine() const { return firstLine_; }
    void Signal(int sig) const { kill(pid_, sig); }
    // Exit code, or -signal when killed.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int errFd_ = -1;
    int port_ = 0;
    std::string firstLine_;
};

class ServerProcessTest : public ::testing::Test {
protected:
    ServerProcessTest() : dir_(MakeTempDir()) {
        db_ = (dir_ / "q.db").string();
        config_ = (dir_ / "q.conf").string();
        std::ofstream(config_) << "access_log = off\nrate_id_per_minute = 0\nthreads = 4\n";
    }
    ~ServerProcessTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
    std::string db_;
    std::string config_;
};

std::string Body(const std::string& id, int points) {
    static std::mutex engineMutex;
    static std::mt19937 engine(99);
    const std::lock_guard lock(engineMutex);
    const p::RandomInt random = [](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); };
    return p::BuildTournamentFormBody(p::MakeTournamentForm(id, points, "Durable", random));
}

std::string PostBody(int port, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(5);
    const auto result = client.Post(std::string(p::kLeaderPath), body, std::string(p::kFormContentType));
    return result && result->status == 200 ? result->body : std::string();
}

std::string Post(int port, const std::string& id, int points) { return PostBody(port, Body(id, points)); }

TEST_F(ServerProcessTest, HelpAndMakeForm) {
    const Output help = RunServer({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* flag : {"--listen", "--db", "--config", "--make-form"})
        EXPECT_NE(help.out.find(flag), std::string::npos);

    const std::string id = TestId(31337);
    const Output form = RunServer({"--make-form", id, "120", "Zoë |x"});
    ASSERT_EQ(form.code, 0) << form.err;
    const auto fields = p::ParseForm(std::string(p::TrimWhite(form.out)));
    ASSERT_TRUE(fields) << form.out;
    const auto post = p::ExtractTournamentForm(*fields);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->imi, id);
    EXPECT_TRUE(p::VerifyCheckValue(post->eim, id, p::kEimPositions));
    EXPECT_TRUE(p::VerifyCheckValue(post->iem, id, p::kIemPositions));
    EXPECT_EQ(post->pnt, "120");
    EXPECT_EQ(post->nme, "Zoë |x");

    EXPECT_EQ(RunServer({"--make-form", "short", "1", "Name"}).code, 2);
    EXPECT_EQ(RunServer({"--make-form", id, "-1", "Name"}).code, 2);
    EXPECT_EQ(RunServer({"--make-form", id, "1", "ab"}).code, 2);
    EXPECT_EQ(RunServer({"--make-form", id, "1"}).code, 2);
}

TEST_F(ServerProcessTest, BadSettingsStopTheStart) {
    std::ofstream(config_) << "prize_1 = 100\nno_such_key = 1\n";
    const Output unknown = RunServer({"--config", config_, "--db", db_});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("no_such_key"), std::string::npos) << unknown.err;
    EXPECT_EQ(RunServer({"--listen", "nowhere", "--db", db_}).code, 2);
    EXPECT_EQ(RunServer({"--listen", "127.0.0.1:70000", "--db", db_}).code, 2);
    EXPECT_EQ(RunServer({"--frobnicate"}).code, 2);
    std::ofstream(config_) << "max_points = -5\n";
    EXPECT_EQ(RunServer({"--config", config_}).code, 2);
}

TEST_F(ServerProcessTest, SigkillLosesNoAnsweredPostAndSigtermStopsCleanly) {
    std::int64_t answered = 0;
    {
        ServerProcess server(db_, config_);
        ASSERT_GT(server.Port(), 0) << server.FirstLine();
        for (int i = 1; i <= 40; ++i) {
            if (p::ParseTournamentReply(Post(server.Port(), TestId(1), i)).Ok()) answered += i;
        }
        server.Signal(SIGKILL);
        EXPECT_EQ(server.Wait(), -SIGKILL);
    }
    ASSERT_EQ(answered, 40 * 41 / 2);
    ServerProcess again(db_, config_);
    ASSERT_GT(again.Port(), 0) << again.FirstLine();
    const auto reply = p::ParseTournamentReply(Post(again.Port(), TestId(1), 0));
    ASSERT_TRUE(reply.Ok());
    EXPECT_EQ(reply.reply.other.Points(), std::to_string(answered));

    // A second server on the same database is refused while the first runs.
    const Output second = RunServer({"--config", config_, "--listen", "127.0.0.1:0", "--db", db_});
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("already in use"), std::string::npos) << second.err;

    const auto start = std::chrono::steady_clock::now();
    again.Signal(SIGTERM);
    EXPECT_EQ(again.Wait(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Resident memory of a process, and its peak, in KiB.
std::pair<long, long> MemoryKib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    long rss = 0, peak = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("VmRSS:")) rss = std::stol(line.substr(6));
        if (line.starts_with("VmHWM:")) peak = std::stol(line.substr(6));
    }
    return {rss, peak};
}

TEST_F(ServerProcessTest, TwentyMegabytesOfHeadersHardlyGrowTheServer) {
    ServerProcess server(db_, config_);
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    ASSERT_TRUE(p::ParseTournamentReply(Post(server.Port(), TestId(1), 1)).Ok());
    const long before = MemoryKib(server.Pid()).first;
    // Requests of small headers, 20 MB each, sent as fast as the server takes them.
    std::string chunk;
    for (int i = 0; i < 4096; ++i) chunk += "X-Flood: a\r\n";
    for (int round = 0; round < 3; ++round) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        std::size_t sent = 0;
        const std::string start = "GET /Quorvel/addd.php HTTP/1.1\r\n";
        if (send(fd, start.data(), start.size(), MSG_NOSIGNAL) > 0) {
            while (sent < 20u * 1024 * 1024) {
                const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0) break;  // the server has closed it
                sent += static_cast<std::size_t>(n);
            }
        }
        close(fd);
    }
    const auto [after, peak] = MemoryKib(server.Pid());
    EXPECT_LT(peak - before, 16 * 1024) << "before " << before << " KiB, peak " << peak << " KiB";
    EXPECT_LT(after - before, 16 * 1024) << "before " << before << " KiB, after " << after << " KiB";
    EXPECT_TRUE(p::ParseTournamentReply(Post(server.Port(), TestId(1), 1)).Ok());
}

TEST_F(ServerProcessTest, ADatabaseOfANewerSchemaIsLeftAlone) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE schema_version(version INTEGER NOT NULL); INSERT INTO schema_version VALUES(99);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const Output result = RunServer({"--config", config_, "--listen", "127.0.0.1:0", "--db", db_});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("newer"), std::string::npos) << result.err;
}

TEST(DbSetting, PasswordsAreMaskedAndFilePathsStayAsTheyAre) {
    const std::pair<std::string, std::string> cases[] = {
        {"quorvel.db", "quorvel.db"},
        {"/var/lib/quorvel/a:b@c.db", "/var/lib/quorvel/a:b@c.db"},
        {"postgresql://quorvel:hunter2@db.example:5432/quorvel", "postgresql://quorvel:***@db.example:5432/quorvel"},
        {"postgres://u:p%40ss@h/d", "postgres://u:***@h/d"},
        {"postgresql://u:pa/ss@h/d", "postgresql://u:***@h/d"},
        {"postgresql://u@[::1]:5432/d", "postgresql://u@[::1]:5432/d"},
        {"postgresql:///d?host=/run/pg&password=hunter2&sslmode=require",
         "postgresql:///d?host=/run/pg&password=***&sslmode=require"},
        {"postgresql://u:one@h/d?password=two", "postgresql://u:***@h/d?password=***"},
    };
    for (const auto& [setting, shown] : cases) {
        EXPECT_EQ(MaskDbPassword(setting), shown) << setting;
        EXPECT_EQ(IsPostgresUrl(setting), setting.starts_with("postgres")) << setting;
    }
}

// Two server processes on one PostgreSQL database: both settle the tournament
// that ended while they were down and both answer the winners' posts at the
// same moment; every reward is paid in exactly one reply and no point is lost.
TEST_F(ServerProcessTest, TwoServersOnOnePostgresDatabasePayEachRewardOnce) {
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    if (!cluster) GTEST_SKIP() << "PostgreSQL cannot run here: " << why;
    const std::string url = cluster->CreateDatabase();
    {
        ServerProcess migrate(url, config_);  // creates the schema
        ASSERT_GT(migrate.Port(), 0) << migrate.FirstLine();
        migrate.Signal(SIGTERM);
        ASSERT_EQ(migrate.Wait(), 0);
    }
    // Points in the tournament before the current one (shipped schedule: weekly from 2024-01-01).
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::int64_t ended = (now - 1704067200) / 604800 - 1;
    constexpr int kPlayers = 5;
    for (int i = 0; i < kPlayers; ++i) {
        const std::string id = TestId(500 + i);
        ASSERT_EQ(cluster->Query(url, "INSERT INTO players VALUES($1, $2, 0, 0)", {id, "Winner " + std::to_string(i)}),
                  "");
        ASSERT_EQ(cluster->Query(url, "INSERT INTO scores VALUES($1, $2, $3, $4)",
                                 {std::to_string(ended), id, std::to_string(500 - 100 * i), std::to_string(i + 1)}),
                  "");
    }

    std::unique_ptr<ServerProcess> servers[2];
    {
        std::latch go(2);
        std::thread starters[2];
        for (int s = 0; s < 2; ++s) {
            starters[s] = std::thread([&, s] {
                go.arrive_and_wait();
                servers[s] = std::make_unique<ServerProcess>(url, config_);
            });
        }
        for (std::thread& t : starters) t.join();
    }
    ASSERT_GT(servers[0]->Port(), 0) << servers[0]->FirstLine();
    ASSERT_GT(servers[1]->Port(), 0) << servers[1]->FirstLine();

    constexpr int kRounds = 20;  // each a post of 1 point through both servers at once
    std::int64_t rewards[kPlayers][2] = {};
    int answered[kPlayers][2] = {};
    for (int i = 0; i < kPlayers; ++i) {
        const std::string id = TestId(500 + i);
        for (int round = 0; round < kRounds; ++round) {
            const std::string bodies[2] = {Body(id, 1), Body(id, 1)};
            std::latch go(2);
            std::thread posters[2];
            for (int s = 0; s < 2; ++s) {
                posters[s] = std::thread([&, s] {
                    go.arrive_and_wait();
                    const auto reply = p::ParseTournamentReply(PostBody(servers[s]->Port(), bodies[s]));
                    if (!reply.Ok()) return;
                    ++answered[i][s];
                    rewards[i][s] += reply.reply.other.Reward();
                });
            }
            for (std::thread& t : posters) t.join();
        }
    }
    const std::int64_t prizes[kPlayers] = {5000, 3000, 1000, 0, 0};
    for (int i = 0; i < kPlayers; ++i) {
        EXPECT_EQ(answered[i][0] + answered[i][1], 2 * kRounds) << "player " << i;
        EXPECT_EQ(rewards[i][0] + rewards[i][1], prizes[i]) << "player " << i;
        EXPECT_TRUE(rewards[i][0] == 0 || rewards[i][1] == 0) << "player " << i << " was paid by both servers";
    }
    EXPECT_EQ(cluster->Query(url, "SELECT COUNT(*), COUNT(paid_at), SUM(coins) FROM rewards"), "3\t3\t9000\t\n");
    EXPECT_EQ(cluster->Query(url, "SELECT idx FROM tournaments"), std::to_string(ended) + "\t\n");
    EXPECT_EQ(cluster->Query(url, "SELECT COUNT(*), MIN(points), MAX(points) FROM scores WHERE tournament = $1",
                             {std::to_string(ended + 1)}),
              "5\t" + std::to_string(2 * kRounds) + "\t" + std::to_string(2 * kRounds) + "\t\n");
}

// The URL's password is never printed: not at start, not in an error.
TEST_F(ServerProcessTest, APostgresPasswordIsNeverShown) {
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    if (!cluster) GTEST_SKIP() << "PostgreSQL cannot run here: " << why;
    const std::string url = cluster->CreateDatabase();
    const std::string database = url.substr(url.find("@/") + 2, url.find('?') - url.find("@/") - 2);
    const std::string secret = "hunter2-secret";
    {
        // The test cluster trusts local connections, so any password gets in.
        ServerProcess server(cluster->Url(database, secret), config_);
        EXPECT_GT(server.Port(), 0) << server.FirstLine();
        EXPECT_EQ(server.FirstLine().find(secret), std::string::npos) << server.FirstLine();
        EXPECT_NE(server.FirstLine().find(":***@"), std::string::npos) << server.FirstLine();
    }
    const Output missing = RunServer({"--config", config_, "--listen", "127.0.0.1:0", "--db",
                                      cluster->Url("no_such_database", secret) + "&password=" + secret});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no_such_database"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find(secret), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace quorvel::server::test
