#pragma once
// The routes of quorvel-server (tournament, advertising ids, privacy page, the
// game's web build), validation, rate limits and the access log, on the
// event-driven HTTP core and the tournament store.
// <utility> first: Boost 1.74's awaitable.hpp uses std::exchange without including it.
#include <utility>

#include <boost/asio/awaitable.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include "AccessLog.h"
#include "Clock.h"
#include "HttpCore.h"
#include "RateLimiter.h"
#include "ServerConfig.h"
#include "StaticFiles.h"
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
    // After Start: what the store has to tell the operator (see TournamentDb::StartNote).
    std::string StartNote() const;
    // Serves until Stop(); requests in progress finish first.
    void Run();
    // Safe from any thread, also before Run().
    void Stop();

private:
    boost::asio::awaitable<HttpResponse> Handle(HttpRequest& request, const std::string& peer);
    boost::asio::awaitable<HttpResponse> HandlePost(HttpRequest& request, const std::string& peer);
    HttpResponse Reject(const HttpRequest& request, const std::string& peer, std::string_view reason,
                        std::string_view id, long long micros);
    HttpResponse Plain(const HttpRequest& request, const std::string& peer, int status, std::string_view outcome);
    bool IsRateExempt(const std::string& address) const;

public:
    // Answers of the store for the requests of one event loop, handed over in bulk:
    // one wake-up of the loop for all the posts of a transaction that it serves.
    class Mailbox {
    public:
        explicit Mailbox(boost::asio::io_context& context) : context_(context) {}
        void Deliver(std::function<void()> item);
        const boost::asio::io_context& Context() const { return context_; }

    private:
        void Drain();
        boost::asio::io_context& context_;
        std::mutex mutex_;
        std::vector<std::function<void()>> items_;
    };

private:
    ServerConfig config_;
    const Clock& clock_;
    std::unique_ptr<TournamentStore> store_;
    std::unique_ptr<AccessLog> log_;
    std::unique_ptr<StaticFiles> files_;
    RateLimiter idLimiter_;
    RateLimiter addressLimiter_;
    std::string adIdReply_;
    std::string privacyPage_;
    std::unique_ptr<HttpCore> http_;
    std::vector<std::unique_ptr<Mailbox>> mailboxes_;
    std::atomic<bool> stopRequested_{false};
};

}  // namespace quorvel::server
