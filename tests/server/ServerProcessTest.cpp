// The quorvel-server program itself: flags, --make-form, signals, and no answered
// post lost to SIGKILL.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>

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

std::string Post(int port, const std::string& id, int points) {
  static std::mt19937 engine(99);
  const p::RandomInt random = [](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); };
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(5);
  const auto result = client.Post(std::string(p::kLeaderPath),
                                  p::BuildTournamentFormBody(p::MakeTournamentForm(id, points, "Durable", random)),
                                  std::string(p::kFormContentType));
  return result && result->status == 200 ? result->body : std::string();
}

TEST_F(ServerProcessTest, HelpAndMakeForm) {
  const Output help = RunServer({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* flag : {"--listen", "--db", "--config", "--make-form"}) EXPECT_NE(help.out.find(flag), std::string::npos);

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

}  // namespace
}  // namespace quorvel::server::test
