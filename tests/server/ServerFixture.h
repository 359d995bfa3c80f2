#pragma once
// A real quorvel-server in this process, on a free loopback port, with a
// SQLite file in a fresh temporary folder (or a fresh database of the throwaway
// PostgreSQL cluster) and a clock the test moves.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Clock.h"
#include "QuorvelServer.h"
#include "ServerConfig.h"
#include "quorvel/protocol/TournamentReply.h"

namespace quorvel::server::test {

inline constexpr std::int64_t kStart = 1'700'000'000;
inline constexpr std::int64_t kLength = 1000;

std::filesystem::path MakeTempDir();

// A valid id of the alphabet, different for every n.
std::string TestId(int n);

enum class Backend { kSqlite, kPostgres };
std::string BackendName(const ::testing::TestParamInfo<Backend>& info);
inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::kSqlite ? "SQLite" : "PostgreSQL");
}

class ServerFixture : public ::testing::Test {
protected:
    ServerFixture();
    ~ServerFixture() override;

    // Switches the fixture to a fresh PostgreSQL database (skips the test when
    // PostgreSQL cannot run here); call before StartServer.
    void UsePostgres();

    // Test settings: a short tournament, no rate limits, no access log.
    ServerConfig BaseConfig() const;
    void StartServer(const ServerConfig& config);
    void StartServer() { StartServer(BaseConfig()); }
    void StopServer();

    httplib::Result PostBody(const std::string& body,
                             const std::string& contentType = "application/x-www-form-urlencoded");
    httplib::Result Get(const std::string& path);
    // A well-formed post; returns the raw reply body ("" on a connection failure).
    std::string PostRaw(const std::string& id, std::int64_t points, const std::string& name);
    // A post that must succeed; its reply as the game reads it.
    protocol::TournamentReply PostOk(const std::string& id, std::int64_t points, const std::string& name);

    // Every row of every table, for "nothing changed" checks.
    std::string DumpDb() const;

    std::filesystem::path dir_;
    std::string dbPath_;  // the SQLite file or the PostgreSQL URL
    Backend backend_ = Backend::kSqlite;
    ManualClock clock_{kStart + 100};
    int port_ = 0;

private:
    std::unique_ptr<QuorvelServer> server_;
    std::thread thread_;
};

// The same tests against each storage backend.
class StorageTest : public ServerFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::kPostgres) UsePostgres();
    }
};

}  // namespace quorvel::server::test
