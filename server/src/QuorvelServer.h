#pragma once
// The HTTP side of quorvel-server: routes, validation, limits and the access log
// around the tournament store.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "AccessLog.h"
#include "Clock.h"
#include "RateLimiter.h"
#include "ServerConfig.h"
#include "TournamentStore.h"

namespace quorvel::server {

class QuorvelServer {
 public:
  QuorvelServer(ServerConfig config, const Clock& clock);
  ~QuorvelServer();
  QuorvelServer(const QuorvelServer&) = delete;
  QuorvelServer& operator=(const QuorvelServer&) = delete;

  // Opens storage and the log and binds the address; the bound port (the real
  // one when the config asks for port 0) or nullopt with a message.
  std::optional<int> Start(std::string& error);
  // Serves until Stop(); requests in progress finish first.
  void Run();
  // Safe from any thread, also before Run().
  void Stop();

 private:
  void Routes();
  void HandlePost(const httplib::Request& req, httplib::Response& res);
  void Reject(const httplib::Request& req, httplib::Response& res, std::string_view reason,
              std::string_view id, long long micros);
  bool IsRateExempt(const std::string& address) const;
  void StopListening();

  ServerConfig config_;
  const Clock& clock_;
  std::unique_ptr<TournamentStore> store_;
  std::unique_ptr<AccessLog> log_;
  RateLimiter idLimiter_;
  RateLimiter addressLimiter_;
  std::string adIdReply_;
  std::string privacyPage_;
  httplib::Server http_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> stopIssued_{false};
};

}  // namespace quorvel::server
