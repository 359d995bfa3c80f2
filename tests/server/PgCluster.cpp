#include "PgCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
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

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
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
bool gTried = false;

// Stops the cluster when the tests end, also after a failure.
class StopAtEnd : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::StopShared(); }
};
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
    port_ = FreePort();
    const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " + dir_.string() +
                                " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
    if (RunAs(user,
              {(bin_ / "pg_ctl").string(), "-D", data, "-l", (dir_ / "server.log").string(), "-o", options, "-w", "-t",
               "30", "start"},
              log) != 0) {
        why = "pg_ctl start failed: " + Tail(log) + Tail(dir_ / "server.log");
        return false;
    }
    running_ = true;
    return true;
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
