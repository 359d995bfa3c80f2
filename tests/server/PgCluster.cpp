#include "PgCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace quorvel::server::test {
namespace {

std::filesystem::path FindBinDir() {
    if (const char* dir = std::getenv("QUORVEL_PG_BINDIR")) return dir;
    std::filesystem::path best;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        const auto bin = entry.path() / "bin";
        if (std::filesystem::exists(bin / "initdb") && (best.empty() || bin > best)) best = bin;
    }
    return best;
}

// Runs a program to its end, as `user` when one is given; its exit code.
int RunAs(const passwd* user, const std::vector<std::string>& args, const std::filesystem::path& output) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) dup2(out, 1), dup2(out, 2);
        if (user && (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) _exit(126);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tail(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

std::mutex gMutex;
std::unique_ptr<PgCluster> gCluster;
std::string gWhy;
// Set before the first start and never reset, so a failed start is not tried again for each test,
// and after StopShared the result stays null.
bool gTried = false;

// Stops the cluster when the tests end, also after a failure.
class StopAtEnd : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::StopShared(); }
};
// Runs before main. GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] const auto* const gStopAtEnd = ::testing::AddGlobalTestEnvironment(new StopAtEnd);

}  // namespace

PgCluster* PgCluster::Shared(std::string& why) {
    const std::lock_guard lock(gMutex);
    if (!gTried) {
        gTried = true;
        gCluster.reset(new PgCluster());
        if (!gCluster->Start(gWhy)) {
            gCluster->Stop();
            gCluster.reset();
        }
    }
    why = gWhy;
    return gCluster.get();
}

void PgCluster::StopShared() {
    const std::lock_guard lock(gMutex);
    if (gCluster) gCluster->Stop();
    gCluster.reset();
}

bool PgCluster::Start(std::string& why) {
    bin_ = FindBinDir();
    if (bin_.empty()) {
        why = "no PostgreSQL server programs (initdb) in /usr/lib/postgresql/*/bin; tools/test.sh installs them";
        return false;
    }
    const passwd* user = nullptr;
    if (getuid() == 0) {
        user = getpwnam("postgres");
        if (!user) {
            why = "running as root and there is no unprivileged \"postgres\" user to run PostgreSQL as";
            return false;
        }
    }
    std::string pattern = (std::filesystem::path(QUORVEL_TEST_SCRATCH) / "pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why = "mkdtemp failed";
        return false;
    }
    dir_ = pattern;
    if (user && chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
        why = "cannot hand " + dir_.string() + " to the postgres user";
        return false;
    }
    const auto log = dir_ / "setup.log";
    const auto data = (dir_ / "data").string();
    if (RunAs(user,
              {(bin_ / "initdb").string(), "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8", "--no-sync",
               "--no-instructions"},
              log) != 0) {
        why = "initdb failed: " + Tail(log);
        return false;
    }
    // The Unix socket in this process's own folder only, no TCP: a port picked free can
    // be taken by another test process before the cluster binds it, the socket cannot.
    // The port only names the socket file.
    port_ = 5432;
    options_ = "-c listen_addresses='' -p " + std::to_string(port_) + " -k " + dir_.string() +
               " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
    // Many test processes start clusters at once under parallel ctest; a start that
    // fails for want of a resource gets a second and a third try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (RunAs(user,
                  {(bin_ / "pg_ctl").string(), "-D", data, "-l", (dir_ / "server.log").string(), "-o", options_, "-w",
                   "-t", "60", "start"},
                  log) == 0) {
            running_ = true;
            return true;
        }
        sleep(1 + attempt);
    }
    why = "pg_ctl start failed: " + Tail(log) + Tail(dir_ / "server.log");
    return false;
}

bool PgCluster::Restart() {
    const passwd* user = getuid() == 0 ? getpwnam("postgres") : nullptr;
    return RunAs(user,
                 {(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-l", (dir_ / "server.log").string(),
                  "-o", options_, "-m", "fast", "-w", "-t", "60", "restart"},
                 dir_ / "setup.log") == 0;
}

void PgCluster::Stop() {
    if (running_) {
        const passwd* user = getuid() == 0 ? getpwnam("postgres") : nullptr;
        RunAs(user, {(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"},
              dir_ / "setup.log");
        running_ = false;
    }
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
}

std::string PgCluster::Url(const std::string& database, const std::string& password) const {
    return "postgresql://postgres" + (password.empty() ? std::string() : ":" + password) + "@/" + database +
           "?host=" + dir_.string() + "&port=" + std::to_string(port_);
}

std::string PgCluster::CreateDatabase() {
    const std::string name = "quorvel_test_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    // A database name cannot be a bound parameter; this one is made of digits here.
    const std::string result = Query(Url("postgres"), "CREATE DATABASE " + name);
    EXPECT_EQ(result.find("ERROR"), std::string::npos) << result;
    return Url(name);
}

std::string PgCluster::Query(const std::string& url, const std::string& sql,
                             const std::vector<std::string>& params) const {
    PGconn* conn = PQconnectdb(url.c_str());
    std::string text;
    if (PQstatus(conn) != CONNECTION_OK) {
        text = std::string("ERROR: ") + PQerrorMessage(conn);
    } else {
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        std::vector<const char*> values;
        for (const std::string& param : params) values.push_back(param.c_str());
        PGresult* result = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                        nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            text = std::string("ERROR: ") + PQresultErrorMessage(result);
        } else {
            for (int row = 0; row < PQntuples(result); ++row) {
                for (int column = 0; column < PQnfields(result); ++column) {
                    text += PQgetisnull(result, row, column) ? "NULL" : PQgetvalue(result, row, column);
                    text += '\t';
                }
                text += '\n';
            }
        }
        PQclear(result);
    }
    PQfinish(conn);
    return text;
}

}  // namespace quorvel::server::test
