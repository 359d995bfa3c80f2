/*
 * Runs tournament client tests against loopback HTTP servers, with world and services reset around
 * each test. A test starts a real server process or an in-process scripted one, passes its URL to
 * UseServer, then calls Exchange, which opens the dialog and drives the request to its end. The
 * child process reports its port through its redirected stderr, which the parent polls; the
 * scripted server shares its reply and request records with the test thread under one mutex.
 * TearDown waits for pending HTTP work before it resets the services.
 */
#include "TournamentFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/Clock.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/ui/Toast.h"
#include "game/persistence/Spp.h"
#include "game/tournament/TournamentCommands.h"
#include "quorvel/protocol/TournamentForm.h"
#include "quorvel/protocol/TournamentId.h"
#include "support/Recorded.h"
#include "tests/fixture/GameFixture.h"

namespace tournamenttest {

namespace p = quorvel::protocol;
using namespace std::chrono_literals;

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::path(QUORVEL_TEST_SCRATCH) / "tournament-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards. It
    // creates only the last path component; the scratch directory must already exist.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Writes n in base 73 from the last character leftwards, leaving index 6 as '0'. For n = 74 the
// last two places both get alphabet entry 1 and the other written places entry 0. n must not be
// negative, since a negative remainder would become a huge index.
std::string TestId(int n) {
    std::string id = "Gamer-00000000000000";
    // Every place is written (a zero digit too), so no two n share an id.
    for (int i = 19; i >= 7; --i, n /= 73)
        id[static_cast<std::size_t>(i)] = p::kTournamentIdAlphabet[static_cast<std::size_t>(n % 73)];
    return id;
}

// ------------------------------------------------------------------ ServerProcess

ServerProcess::ServerProcess(const std::string& extraConfig) : dir_(MakeTempDir()) {
    const std::string config = (dir_ / "server.conf").string();
    const std::string db = (dir_ / "server.db").string();
    const std::string err = (dir_ / "server.err").string();
    // The temporary stream closes at the end of this statement, so the whole config is on disk
    // before the child starts.
    std::ofstream(config) << "access_log = off\n"
                             "threads = 4\n"
                             "rate_id_per_minute = 0\n"
                             "rate_address_per_minute = 0\n"
                             "prize_1 = 700\nprize_2 = 500\nprize_3 = 300\n"
                          << extraConfig;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // A test killed by its timeout takes its server with it, rather than leaving it
        // listening for the rest of the run (and the machine's).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; a changed parent pid
        // reveals one that died between fork and that call.
        if (getppid() != parent) _exit(127);
        const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 2);
        execl(QUORVEL_SERVER_BINARY, QUORVEL_SERVER_BINARY, "--config", config.c_str(), "--listen", "127.0.0.1:0",
              "--db", db.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers and stdio buffers inherited
        // from the test process.
        _exit(127);
    }
    // The server names its port on its start-up line.
    const std::string marker = "listening on 127.0.0.1:";
    // Polls up to 2000 times with 5 ms sleeps, so a silent server fails after roughly ten seconds.
    for (int i = 0; i < 2000 && port_ == 0; ++i) {
        std::ifstream in(err);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Read the port only once the line is complete.
        if (const auto at = text.find(marker); at != std::string::npos && text.find('\n', at) != std::string::npos) {
            port_ = std::atoi(text.c_str() + at + marker.size());
            break;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is already reaped, so the destructor must not signal or wait for this pid,
            // which the system may reuse.
            pid_ = -1;
            ADD_FAILURE() << "quorvel-server ended at start: " << text;
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
    if (port_ == 0) ADD_FAILURE() << "quorvel-server did not report its port";
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waiting for the exit keeps the server from using its database while the directory is
        // being removed.
        waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

// ------------------------------------------------------------------ ScriptedServer

ScriptedServer::ScriptedServer() {
    server_.Post(std::string(p::kLeaderPath), [this](const httplib::Request& req, httplib::Response& res) {
        int status;
        std::string body;
        std::chrono::milliseconds delay;
        {
            // Handlers run on the HTTP library's threads. The reply is copied under the lock and
            // the delay slept outside it, so the test can still call Reply or read the counters
            // meanwhile.
            std::lock_guard lock(mutex_);
            ++requests_;
            // A body that does not parse still counts as a request, but leaves an empty form.
            lastForm_ = p::ParseForm(req.body).value_or(std::vector<p::FormField>{});
            status = status_, body = body_, delay = delay_;
        }
        std::this_thread::sleep_for(delay);
        res.status = status;
        res.set_content(body, "application/json");
    });
    server_.set_tcp_nodelay(true);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Binding first makes the port known before the thread starts; the constructor then returns
    // only once the server is running.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
}

ScriptedServer::~ScriptedServer() {
    // stop() makes the listening call return; joining first would block forever.
    server_.stop();
    thread_.join();
}

// Applies to later requests until replaced; one already in its delay keeps the reply it copied.
void ScriptedServer::Reply(int status, std::string body, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    delay_ = delay;
}

int ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<p::FormField> ScriptedServer::lastForm() const {
    std::lock_guard lock(mutex_);
    return lastForm_;
}

std::string Envelope(const std::string& message) { return p::BuildEnvelope(true, message); }

std::string Payload(const std::string& usersJson, const std::string& reward, const std::string& rank,
                    const std::string& points, const std::string& seconds) {
    // Fields are joined without escaping, so a '|' inside an argument shifts those after it. With
    // users "[]" and the defaults this gives "[]|0|5000|3000|1000|0|10|3600".
    return usersJson + "|" + reward + "|5000|3000|1000|" + rank + "|" + points + "|" + seconds;
}

// ------------------------------------------------------------------ TournamentTest

void TournamentTest::SetUp() {
    fixture::ResetServices();
    // A fixed seed makes the engine's random draws repeat from run to run.
    engine::Random::Seed(4242);
    support::Recorded().TakeLines();
    support::Recorded().TakeShown();
    engine::Ref<Tournament::TournamentManager> made;
    manager_ = &Tournament::FindOrMakeTournamentDialog(fixture::TheServices(), nullptr, made);
}

void TournamentTest::TearDown() {
    // No completion of this test may reach the next one.
    for (int i = 0; i < 10000 && engine::Http::pending() > 0; ++i) {
        engine::MainThread::Drain();  // a completion counts as pending until it has run
        std::this_thread::sleep_for(1ms);
    }
    fixture::ResetServices();
}

void TournamentTest::UseServer(const std::string& url) {
    const auto error = Tournament::SetServerAddress(fixture::TheServices().settings, url);
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_FALSE(error) << *error;
}

// The expectations are non-fatal, so the last result is returned even when opening or running the
// exchange fails.
Tournament::ExchangeResult TournamentTest::Exchange() {
    EXPECT_TRUE(Tournament::OpenTournamentDialog(*manager_));
    EXPECT_TRUE(Tournament::RunExchangeToEnd(*manager_, 10));
    return manager_->LastResult();
}

void TournamentTest::Settle() {
    // Sixty steps of 1/60 make one simulated second, with no real-time sleep.
    for (int i = 0; i < 60; ++i) engine::World::Get().Step(1.0 / 60.0);
}

std::map<std::string, engine::PrefValue> TournamentTest::Stored() { return fixture::Prefs().All(); }

}  // namespace tournamenttest
