#pragma once
// A throwaway PostgreSQL cluster for the tests of this process: initdb and
// pg_ctl in a temporary folder and a Unix socket there (no TCP port),
// started on first use and stopped when the tests end. As root it runs as the
// unprivileged "postgres" user (PostgreSQL refuses root).
#include <libpq-fe.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::server::test {

class PgCluster {
public:
    // The cluster of this process, started on the first call; null when it cannot
    // run here, with the reason in `why`.
    static PgCluster* Shared(std::string& why);
    // Stops the shared cluster, if one was started.
    static void StopShared();

    // A new empty database and its postgresql:// URL.
    std::string CreateDatabase();
    // The URL of a database, with an optional password in its user part.
    std::string Url(const std::string& database, const std::string& password = {}) const;
    // Restarts the cluster (fast: open sessions are ended); true when it is back.
    bool Restart();
    // Runs fixed SQL on a database; the rows as tab-separated lines, or "ERROR: ..." text.
    std::string Query(const std::string& url, const std::string& sql,
                      const std::vector<std::string>& params = {}) const;

private:
    PgCluster() = default;
    bool Start(std::string& why);
    void Stop();

    std::filesystem::path dir_;
    std::filesystem::path bin_;
    int port_ = 0;
    std::string options_;  // the server's options, for a restart
    bool running_ = false;
    int databases_ = 0;
};

}  // namespace quorvel::server::test
