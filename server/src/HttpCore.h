#pragma once
// The event-driven HTTP/1.1 side of quorvel-server: Boost.Beast on Boost.Asio, one
// io_context per thread, one coroutine per connection. Everything a client can hold
// is bounded: a deadline for a whole request from its first byte to its last, an idle
// keep-alive timeout, the request line, header count and bytes, the body, and the
// open connections in all and per address (a client over its share is refused at
// once). The routes live in the handler; this class only speaks HTTP.
// <utility> first: Boost 1.74's awaitable.hpp uses std::exchange without including it.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "RequestParser.h"

namespace quorvel::server {

// An open file sent after the head of a response (with sendfile, so no copy of it
// is held in memory).
struct FileBody {
    int fd = -1;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    FileBody() = default;
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;
    FileBody(FileBody&& other) noexcept { *this = std::move(other); }
    FileBody& operator=(FileBody&& other) noexcept;
    ~FileBody();
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<FileBody> file;  // sent instead of `body`
    bool headOnly = false;         // a HEAD: the head as for GET, no body
    bool close = false;            // close the connection after this response
};

struct HttpSettings {
    HttpLimits limits;
    std::chrono::milliseconds requestTimeout{5000};  // first byte to last of one request
    std::chrono::milliseconds idleTimeout{5000};     // between requests of a keep-alive connection
    std::chrono::milliseconds writeTimeout{5000};    // for each write of a response to make progress
    std::size_t keepAliveMax = 1000;                 // requests per connection
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    std::vector<std::string> exemptAddresses;  // not held to the per-address share
    int threads = 2;
};

// The key a peer's share of connections and its address rate are counted under: an
// IPv4 address as it is, an IPv6 address by its /64 (one subscriber's network gets
// that many addresses, so one by one would be no limit), as "2001:db8:1:2::/64".
std::string AddressShareKey(const std::string& peer);

class HttpCore {
public:
    using Handler = std::function<boost::asio::awaitable<HttpResponse>(HttpRequest&, const std::string& peer)>;
    // Told of what never reached the handler: a refused connection ("connections"), an
    // idle one closed to make room for a new address ("evicted"), an expired request.
    using Notice = std::function<void(const std::string& peer, std::string_view what)>;

    HttpCore(HttpSettings settings, Handler handler, Notice notice);
    ~HttpCore();
    HttpCore(const HttpCore&) = delete;
    HttpCore& operator=(const HttpCore&) = delete;

    // Binds and listens; the bound port or nullopt with a message.
    std::optional<int> Listen(const std::string& host, int port, std::string& error);
    // Serves on `threads` threads (this one among them) until Stop() and until the
    // requests in progress are answered.
    void Run();
    // Safe from any thread, also before Run().
    void Stop();

    // The event loops (after Listen), e.g. to hand work back to the loop of a request.
    std::vector<boost::asio::io_context*> Contexts() const;

private:
    struct Session;
    struct Loop {
        boost::asio::io_context context{1};
        std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
        std::unordered_set<Session*> sessions;  // touched only on this loop's thread
    };

    // The connections counted under one share key.
    struct Holder {
        std::size_t count = 0;
        std::vector<Session*> sessions;  // those serving already (admitted ones register on start)
    };

    boost::asio::awaitable<void> AcceptLoop();
    boost::asio::awaitable<void> Serve(boost::asio::ip::tcp::socket socket, std::string peer, Loop& loop);
    bool Admit(const std::string& peer);
    void Release(const std::string& peer);
    // With the server full: marks the oldest idle connection of the largest holder, when
    // it holds more than `newcomer` + 1, to be closed; false when there is none.
    bool EvictFor(std::size_t newcomer);
    // Between requests (idle) or not, seen by EvictFor; false when the connection was
    // chosen to be closed and must end.
    bool MarkIdle(Session& session, bool idle);
    void IssueStop();

    HttpSettings settings_;
    Handler handler_;
    Notice notice_;
    std::vector<std::unique_ptr<Loop>> loops_;
    std::optional<boost::asio::ip::tcp::acceptor> acceptor_;
    std::size_t nextLoop_ = 0;
    std::unordered_set<std::string> exempt_;

    std::atomic<std::size_t> open_{0};
    // Guards perAddress_ and the share fields of every session.
    std::mutex perAddressMutex_;
    std::unordered_map<std::string, Holder> perAddress_;

    std::atomic<bool> listening_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> stopIssued_{false};
    std::atomic<bool> stopping_{false};
};

}  // namespace quorvel::server
