#pragma once
// A fresh world and store for every test, the tournament dialog the runner builds, and
// two kinds of server on loopback: the real quorvel-server as a child process, and a
// scripted one inside the test that answers whatever the test says.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "game/tournament/TournamentManager.h"
#include "tests/fixture/GameFixture.h"
#include "game/tournament/TournamentPanel.h"
#include "quorvel/protocol/FormCodec.h"
#include "support/ClosedPort.h"

namespace tournamenttest {

std::filesystem::path MakeTempDir();

// A valid tournament id, different for every n.
std::string TestId(int n);

// quorvel-server started from its binary with a config of the test's own (no rate
// limits, no access log, a temporary database), listening on a free loopback port.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& extraConfig = "");
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// Answers every tournament post with the scripted status and body, and keeps each
// request's form.
class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();

    void Reply(int status, std::string body, std::chrono::milliseconds delay = {});
    int requests() const;
    std::vector<quorvel::protocol::FormField> lastForm() const;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::chrono::milliseconds delay_{};
    int requests_ = 0;
    std::vector<quorvel::protocol::FormField> lastForm_;
};

// The envelope of a payload, as the server writes it.
std::string Envelope(const std::string& message);
// A well-formed payload: the users, reward, three prizes, zero-based rank, points, seconds.
std::string Payload(const std::string& usersJson, const std::string& reward = "0", const std::string& rank = "0",
                    const std::string& points = "10", const std::string& seconds = "3600");

using testsupport::ClosedAddress;

class TournamentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void UseServer(const std::string& url);
    // Shows the waiting dialog (which starts the exchange) and runs the exchange to its end.
    Tournament::ExchangeResult Exchange();
    // Runs frames until the waiting dialog's exit animation is over.
    static void Settle();
    // Every stored key and value.
    static std::map<std::string, engine::PrefValue> Stored();

    Tournament::TournamentManager& manager() { return *manager_; }
    Tournament::TournamentPanel& panel() { return *manager_->tournamentPanel; }
    bool DialogActive() { return manager_->gameObject().activeSelf(); }

    Tournament::TournamentManager* manager_ = nullptr;
};

}  // namespace tournamenttest
