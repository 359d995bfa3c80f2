#include "QuorvelServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "PostValidator.h"
#include "PrivacyPolicy.h"
#include "quorvel/protocol/AdIds.h"
#include "quorvel/protocol/RankingPayload.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server {
namespace {

namespace p = quorvel::protocol;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kJson = "application/json; charset=utf-8";

long long MicrosSince(SteadyClock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start).count();
}

}  // namespace

QuorvelServer::QuorvelServer(ServerConfig config, const Clock& clock)
    : config_(std::move(config)),
      clock_(clock),
      idLimiter_(config_.rateIdPerMinute, config_.rateIdBurst),
      addressLimiter_(config_.rateAddressPerMinute, config_.rateAddressBurst),
      adIdReply_(p::BuildAdIdReply(config_.adIds)),
      privacyPage_(PrivacyPolicyPage(config_.privacyContact)) {}

QuorvelServer::~QuorvelServer() { Stop(); }

std::optional<int> QuorvelServer::Start(std::string& error) {
  log_ = AccessLog::Open(config_.accessLog, error);
  if (!log_) return std::nullopt;
  store_ = TournamentStore::Open(config_, clock_, error);
  if (!store_) return std::nullopt;

  const auto threads = static_cast<std::size_t>(config_.threads);
  http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_.set_tcp_nodelay(true);
  // The library's default also sets SO_REUSEPORT, which lets a second server (a
  // leftover, a typo in a unit file) bind the same port and silently take part of the
  // traffic into its own database. SO_REUSEADDR alone still allows a quick restart.
  http_.set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http_.set_payload_max_length(config_.maxBodyBytes);
  http_.set_keep_alive_max_count(config_.keepAliveMax);
  http_.set_keep_alive_timeout(config_.keepAliveTimeoutSeconds);
  http_.set_read_timeout(config_.readTimeoutSeconds, 0);
  http_.set_write_timeout(config_.readTimeoutSeconds, 0);
  Routes();

  int port = config_.listenPort;
  if (port == 0) {
    port = http_.bind_to_any_port(config_.listenHost);
    if (port <= 0) {
      error = "cannot listen on " + config_.listenHost;
      return std::nullopt;
    }
  } else if (!http_.bind_to_port(config_.listenHost, port)) {
    error = "cannot listen on " + config_.listenHost + ":" + std::to_string(port);
    return std::nullopt;
  }
  return port;
}

void QuorvelServer::Run() {
  // The library's stop() does nothing until its listen loop is running: a Stop() that
  // came before that point is passed on as soon as it is.
  std::atomic<bool> returned{false};
  std::thread relay([this, &returned] {
    while (!http_.is_running() && !returned) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (stopRequested_) StopListening();
  });
  http_.listen_after_bind();
  returned = true;
  relay.join();
  if (log_) log_->Flush();
}

void QuorvelServer::Stop() {
  stopRequested_ = true;
  StopListening();
}

void QuorvelServer::StopListening() {
  // Closes the listening socket once; closing it twice trips the library.
  if (http_.is_running() && !stopIssued_.exchange(true)) http_.stop();
}

bool QuorvelServer::IsRateExempt(const std::string& address) const {
  return std::find(config_.rateExemptAddresses.begin(), config_.rateExemptAddresses.end(), address) !=
         config_.rateExemptAddresses.end();
}

void QuorvelServer::Routes() {
  const std::string leader(p::kLeaderPath);
  http_.Post(leader, [this](const httplib::Request& req, httplib::Response& res) { HandlePost(req, res); });
  http_.Get(leader, [this](const httplib::Request& req, httplib::Response& res) {
    Reject(req, res, "method", {}, 0);
  });
  http_.Get(std::string(p::kAdIdsPath), [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(adIdReply_, "text/plain; charset=utf-8");
    res.set_header("Cache-Control", "no-cache");
    log_->Write({req.remote_addr, req.method, req.path, 200, "ok", {}, 0});
  });
  http_.Get(std::string(p::kPrivacyPath), [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(privacyPage_, "text/html; charset=utf-8");
    res.set_header("Cache-Control", "public, max-age=3600");
    res.set_header("X-Content-Type-Options", "nosniff");
    log_->Write({req.remote_addr, req.method, req.path, 200, "ok", {}, 0});
  });
  // Errors the library raises itself (too large a body, unknown path). A post the
  // server refuses still gets the error envelope, so the game shows its error toast.
  http_.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.path == p::kLeaderPath && req.method == "POST") {
      Reject(req, res, res.status == 413 ? "too_large" : "bad_request", {}, 0);
      return;
    }
    log_->Write({req.remote_addr, req.method, req.path, res.status, "error", {}, 0});
    res.set_content(res.status == 404 ? "Not Found\n" : "Error\n", "text/plain; charset=utf-8");
  });
  http_.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    Reject(req, res, "internal", {}, 0);
  });
}

void QuorvelServer::HandlePost(const httplib::Request& req, httplib::Response& res) {
  const auto start = SteadyClock::now();
  if (!IsRateExempt(req.remote_addr) && !addressLimiter_.Allow(req.remote_addr)) {
    Reject(req, res, "rate_address", {}, MicrosSince(start));
    return;
  }
  const PostCheck check =
      ValidatePost(req.body, req.get_header_value("Content-Type"), config_.maxPoints);
  if (!check.post) {
    Reject(req, res, check.reason, check.id, MicrosSince(start));
    return;
  }
  if (!idLimiter_.Allow(check.post->id)) {
    Reject(req, res, "rate_id", check.id, MicrosSince(start));
    return;
  }
  const auto message = store_->Post(*check.post);
  if (!message) {
    Reject(req, res, "storage", check.id, MicrosSince(start));
    return;
  }
  res.status = 200;
  res.set_content(p::BuildEnvelope(true, *message), kJson);
  res.set_header("Cache-Control", "no-store");
  log_->Write({req.remote_addr, req.method, req.path, 200, "ok", check.id, MicrosSince(start)});
}

void QuorvelServer::Reject(const httplib::Request& req, httplib::Response& res, std::string_view reason,
                           std::string_view id, long long micros) {
  // HTTP 200 on purpose: the game reads an error status as a lost connection.
  res.status = 200;
  res.set_content(p::BuildErrorEnvelope(), kJson);
  res.set_header("Cache-Control", "no-store");
  if (reason.starts_with("rate_")) res.set_header("Retry-After", "60");
  log_->Write({req.remote_addr, req.method, req.path, 200, reason, id, micros});
}

}  // namespace quorvel::server
