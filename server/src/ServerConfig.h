#pragma once
// Settings of quorvel-server: defaults, then the config file, then flags.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvel/protocol/AdIds.h"

namespace quorvel::server {

struct ServerConfig {
    std::string listenHost = "127.0.0.1";
    int listenPort = 8787;
    // A SQLite file path, or a postgresql:// / postgres:// URL (see IsPostgresUrl).
    std::string dbPath = "quorvel.db";
    // Event-loop threads of the HTTP side (each serves any number of connections).
    int threads = 2;
    // Read for older configs and no longer used: every backend has one committing connection.
    int dbConnections = 8;
    std::size_t maxBodyBytes = 4096;
    // Limits of one request and of the connections a client may hold.
    std::size_t maxRequestLineBytes = 2048;
    std::size_t maxHeaderCount = 48;
    std::size_t maxHeaderBytes = 8192;
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    // Most posts written in one transaction.
    std::size_t groupCommitMax = 256;
    // SQLite's synchronous level: "normal" or "full".
    std::string sqliteSynchronous = "normal";
    // Folder of the game's web build served under /Quorvel/play/; empty: not served.
    std::string webRoot;
    std::int64_t maxPoints = 1'000'000;
    // Tournaments start at tournamentStart and follow each other every tournamentLength seconds.
    std::int64_t tournamentStart = 1704067200;  // Monday 2024-01-01 00:00:00 UTC
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): a constant
    std::int64_t tournamentLength = 7 * 24 * 3600;
    std::array<std::int64_t, 3> prizes = {5000, 3000, 1000};
    protocol::AdIdList adIds = {"ca-app-pub-4718290365120947~3904712865", "ca-app-pub-4718290365120947/8251093746",
                                "ca-app-pub-4718290365120947/1609384752", "ca-app-pub-4718290365120947/6032958174",
                                "ca-app-pub-4718290365120947/2875610439"};
    // Token buckets: sustained requests per minute and burst size; 0 disables a limit.
    double rateIdPerMinute = 120;
    double rateIdBurst = 30;
    double rateAddressPerMinute = 600;
    double rateAddressBurst = 120;
    std::vector<std::string> rateExemptAddresses = {"127.0.0.1", "::1"};
    std::string accessLog = "-";  // "-" standard error, "off", or a file path
    std::size_t keepAliveMax = 1000;
    int keepAliveTimeoutSeconds = 5;
    // The whole request from its first byte to its last, and each write of a reply.
    int readTimeoutSeconds = 5;
    std::string privacyContact = "privacy@quorvel.example";
};

// Applies one "key = value" setting; an error text for an unknown key or a bad value.
std::optional<std::string> ApplyConfigValue(ServerConfig& config, std::string_view key, std::string_view value);

// Reads a config file of "key = value" lines ("#" starts a comment).
std::optional<std::string> LoadConfigFile(ServerConfig& config, const std::string& path);

// Cross-field checks after everything is applied.
std::optional<std::string> ValidateConfig(const ServerConfig& config);

// True for a "postgresql://" or "postgres://" URL; anything else is a SQLite file path.
bool IsPostgresUrl(std::string_view db);

// The database setting as it may be logged or shown: a URL's password (in its
// user part or a "password=" parameter) is replaced by "***". A file path is unchanged.
std::string MaskDbPassword(std::string_view db);

// "HOST:PORT" or "[v6]:PORT".
std::optional<std::string> ApplyListen(ServerConfig& config, std::string_view value);

}  // namespace quorvel::server
