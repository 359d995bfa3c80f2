#include "ServerFixture.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <random>

#include "PgCluster.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server::test {

namespace p = quorvel::protocol;

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::path(QUORVEL_TEST_SCRATCH) / "server-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::string TestId(int n) {
    std::string id = "TestId-0000000000000";
    // Every place is written (a zero digit too), so no two n share an id.
    for (int i = 19; i >= 7; --i, n /= 73)
        id[static_cast<std::size_t>(i)] = p::kTournamentIdAlphabet[static_cast<std::size_t>(n % 73)];
    return id;
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::kSqlite ? "Sqlite" : "Postgres";
}

void ServerFixture::UsePostgres() {
    std::string why;
    PgCluster* cluster = PgCluster::Shared(why);
    if (!cluster) GTEST_SKIP() << "PostgreSQL cannot run here: " << why;
    backend_ = Backend::kPostgres;
    dbPath_ = cluster->CreateDatabase();
}

ServerFixture::ServerFixture() : dir_(MakeTempDir()), dbPath_((dir_ / "quorvel.db").string()) {}

ServerFixture::~ServerFixture() {
    StopServer();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

ServerConfig ServerFixture::BaseConfig() const {
    ServerConfig config;
    config.listenHost = "127.0.0.1";
    config.listenPort = 0;
    config.dbPath = dbPath_;
    config.threads = 4;
    config.tournamentStart = kStart;
    config.tournamentLength = kLength;
    config.rateIdPerMinute = 0;
    config.rateAddressPerMinute = 0;
    config.accessLog = "off";
    return config;
}

void ServerFixture::StartServer(const ServerConfig& config) {
    ASSERT_FALSE(server_);
    server_ = std::make_unique<QuorvelServer>(config, clock_);
    std::string error;
    const auto port = server_->Start(error);
    ASSERT_TRUE(port) << error;
    port_ = *port;
    thread_ = std::thread([this] { server_->Run(); });
}

void ServerFixture::StopServer() {
    if (!server_) return;
    server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

httplib::Result ServerFixture::PostBody(const std::string& body, const std::string& contentType) {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    if (contentType.empty()) {
        return client.Post(std::string(p::kLeaderPath), httplib::Headers{}, body.data(), body.size(), "");
    }
    return client.Post(std::string(p::kLeaderPath), body, contentType);
}

httplib::Result ServerFixture::Get(const std::string& path) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(5);
    return client.Get(path);
}

std::string ServerFixture::PostRaw(const std::string& id, std::int64_t points, const std::string& name) {
    // Per thread: the concurrency tests post from several threads at once.
    static thread_local std::mt19937 engine(12345);
    const p::RandomInt random = [](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); };
    auto result = PostBody(p::BuildTournamentFormBody(p::MakeTournamentForm(id, points, name, random)));
    return result && result->status == 200 ? result->body : std::string();
}

p::TournamentReply ServerFixture::PostOk(const std::string& id, std::int64_t points, const std::string& name) {
    const std::string body = PostRaw(id, points, name);
    const p::TournamentReplyResult result = p::ParseTournamentReply(body);
    EXPECT_TRUE(result.Ok()) << p::ReplyErrorName(result.error) << ": " << body;
    return result.reply;
}

std::string ServerFixture::DumpDb() const {
    if (backend_ == Backend::kPostgres) {
        std::string why;
        const PgCluster* cluster = PgCluster::Shared(why);
        std::string dump;
        for (const char* sql :
             {"SELECT * FROM players ORDER BY id", "SELECT * FROM scores ORDER BY tournament, player",
              "SELECT * FROM rewards ORDER BY tournament, player", "SELECT * FROM tournaments ORDER BY idx",
              "SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace ORDER BY relname"}) {
            dump += sql;
            dump += '\n';
            dump += cluster ? cluster->Query(dbPath_, sql) : why;
        }
        return dump;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string dump;
    for (const char* sql : {"SELECT * FROM players ORDER BY id", "SELECT * FROM scores ORDER BY tournament, player",
                            "SELECT * FROM rewards ORDER BY tournament, player",
                            "SELECT * FROM tournaments ORDER BY idx", "SELECT name FROM sqlite_master ORDER BY name"}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        dump += sql;
        dump += '\n';
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = sqlite3_column_text(stmt, c);
                dump += text ? reinterpret_cast<const char*>(text) : "NULL";
                dump += '\t';
            }
            dump += '\n';
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return dump;
}

}  // namespace quorvel::server::test
