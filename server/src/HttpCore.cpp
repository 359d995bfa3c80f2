/*
 * Runs the accept loop, the connection coroutines and the accounting that bounds them. Listen()
 * builds the loops and spawns AcceptLoop on the first, and Run() drives each loop with one thread.
 * Each accepted socket passes Admit, which counts it, and is then handed to Serve on a loop chosen
 * in turn; Serve reads a request, awaits the handler, writes the reply and repeats until the
 * connection must end. Loop-local session sets belong to their loop's thread, while the
 * per-address table is shared under perAddressMutex_. A successful Admit is balanced by one
 * Release when Serve's frame unwinds.
 */
#include "HttpCore.h"

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>
#include <cerrno>

namespace quorvel::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::redirect_error;
using asio::use_awaitable;

// An idle connection keeps at most this much buffer; the first read of a request
// asks for this much.
constexpr std::size_t kKeptBuffer = 4096;
constexpr std::size_t kFirstRead = 1024;
// Files go out in pieces of this size.
// NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): a constant
constexpr std::size_t kFileChunk = 32 * 1024;
// After an error reply, what the client still sends is read and dropped for a
// while, so that closing does not reset the connection before the reply is read.
// NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): a constant
constexpr std::size_t kLingerBytes = 64 * 1024;
constexpr std::chrono::milliseconds kLinger{1000};

// Sent as it stands, without Head(): the length 5 counts the four letters and the newline of the
// body, so the two must change together.
constexpr std::string_view kBusy =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 5\r\n"
    "Retry-After: 5\r\nConnection: close\r\n\r\nBusy\n";

// A dual-stack socket reports IPv4 clients as v4-mapped IPv6 addresses. Unwrapping them lets the
// exempt list match plain IPv4 text, and keeps AddressShareKey from zeroing the bytes that hold
// the IPv4 part, which would put all those clients under one key.
std::string PeerText(const tcp::endpoint& endpoint) {
    asio::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    }
    return address.to_string();
}

// Tells a malformed request, which still gets a reply, from a lost connection. Parser errors share
// one category, but end_of_stream and partial_message belong to it too and only mean that the
// client closed, so they are left out.
bool IsHttpError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::end_of_stream).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

std::string Head(const HttpResponse& response, bool keepAlive, unsigned version) {
    std::string head;
    head.reserve(160 + response.contentType.size());
    head += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
    head += std::to_string(response.status);
    head += ' ';
    const auto reason = http::obsolete_reason(static_cast<http::status>(response.status));
    head.append(reason.data(), reason.size());
    head += "\r\n";
    if (!response.contentType.empty()) {
        head += "Content-Type: ";
        head += response.contentType;
        head += "\r\n";
    }
    // These two statuses carry no body, so no length is announced for them.
    if (response.status != 304 && response.status != 204) {
        head += "Content-Length: ";
        // The length comes from the file or body even for a HEAD, which must announce what a GET
        // would send. For a file it is also a promise that SendFile has to meet exactly.
        head += std::to_string(response.file ? response.file->length : response.body.size());
        head += "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        head += name;
        head += ": ";
        head += value;
        head += "\r\n";
    }
    // HTTP/1.1 connections persist unless told otherwise and HTTP/1.0 ones close unless told
    // otherwise, so only the departure from each default is written.
    if (!keepAlive) {
        head += "Connection: close\r\n";
    } else if (version == 10) {
        head += "Connection: keep-alive\r\n";
    }
    head += "\r\n";
    return head;
}

// Reads at explicit offsets, so the descriptor's own file position does not matter. A file of
// 70000 bytes goes out as 32768, 32768 and 4464. Failure is reported through ec alone, and by then
// the head has been sent, so the caller can only end the connection.
awaitable<void> SendFile(beast::tcp_stream& stream, FileBody& file, std::chrono::milliseconds timeout,
                         beast::error_code& ec) {
    // One bounded piece at a time; each piece must go out within the write timeout.
    const auto chunk = std::make_unique<char[]>(kFileChunk);
    std::uint64_t offset = file.offset;
    std::uint64_t remaining = file.length;
    while (remaining > 0) {
        // The minimum is taken in 64 bits before narrowing, so a very large remainder cannot be
        // truncated first.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kFileChunk));
        const ssize_t got = ::pread(file.fd, chunk.get(), want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The file shrank or cannot be read: the length is promised, so the
            // connection must end here.
            ec = asio::error::eof;
            co_return;
        }
        // Renewed for each piece: a large file may take far longer than the timeout in total, as
        // long as each piece gets through.
        stream.expires_after(timeout);
        co_await asio::async_write(stream, asio::buffer(chunk.get(), static_cast<std::size_t>(got)),
                                   redirect_error(use_awaitable, ec));
        if (ec) co_return;
        // Advancing by what was read, not by what was asked for, makes a short read continue at
        // the right byte.
        offset += static_cast<std::uint64_t>(got);
        remaining -= static_cast<std::uint64_t>(got);
    }
}

// Closes the sending side first, so the client sees the end of the reply, then drains until the
// client closes, an error occurs, or the time or byte bound is reached.
awaitable<void> LingeringClose(beast::tcp_stream& stream) {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) co_return;
    // Set once, outside the loop, so the 1000 ms cover the whole drain and a slow trickle of bytes
    // cannot extend it.
    stream.expires_after(kLinger);
    std::array<char, 2048> scratch;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled by each read
    // The bound is tested before each read, so the total may pass 65536 by up to 2047 bytes.
    for (std::size_t dropped = 0; dropped < kLingerBytes;) {
        const std::size_t n = co_await stream.async_read_some(asio::buffer(scratch), redirect_error(use_awaitable, ec));
        if (ec) break;
        dropped += n;
    }
}

}  // namespace

// The descriptor has one owner: the old one is closed, the new one taken, and the source left at
// -1 so that its destructor closes nothing. The move constructor relies on the member default of
// -1 when it calls this. Without the self check, a self-move would close the descriptor it means
// to keep.
FileBody& FileBody::operator=(FileBody&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
        offset = other.offset;
        length = other.length;
    }
    return *this;
}

FileBody::~FileBody() {
    if (fd >= 0) ::close(fd);
}

// Lives in Serve's coroutine frame; the loop and the address holder keep plain pointers to it,
// valid only until Leave removes them. Idleness is kept twice because two threads ask: `idle`
// serves the stop sweep on the connection's own loop, `shareIdle` serves EvictFor, which runs on
// the accepting thread.
struct HttpCore::Session {
    beast::tcp_stream* stream = nullptr;
    bool idle = false;  // touched only on its loop's thread
    Loop* loop = nullptr;
    std::string key;  // its share key; empty for an exempt address
    // Under perAddressMutex_:
    bool shareIdle = false;
    // Meaningful only while shareIdle is set; EvictFor compares these to find the connection that
    // has waited longest.
    std::chrono::steady_clock::time_point idleSince;
    bool evicted = false;
};

// Admit, Serve and Release each compute the key anew, so the same peer text must always give the
// same key. Text that does not parse as an address is its own key.
std::string AddressShareKey(const std::string& peer) {
    beast::error_code ec;
    const asio::ip::address address = asio::ip::make_address(peer, ec);
    if (ec || !address.is_v6()) return peer;
    asio::ip::address_v6::bytes_type bytes = address.to_v6().to_bytes();
    // Clears the last 8 of the 16 bytes, leaving the 64-bit network prefix.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return asio::ip::make_address_v6(bytes).to_string() + "/64";
}

// exempt_ is filled from settings_, not from the parameter, which has been moved from by then.
// This needs settings_ to stay declared before exempt_ in the class.
HttpCore::HttpCore(HttpSettings settings, Handler handler, Notice notice)
    : settings_(std::move(settings)),
      handler_(std::move(handler)),
      notice_(std::move(notice)),
      exempt_(settings_.exemptAddresses.begin(), settings_.exemptAddresses.end()) {}

// Run() must have returned before this, since its threads use the loops destroyed here.
HttpCore::~HttpCore() {
    Stop();
    // The acceptor belongs to the first loop and goes before it; coroutines that never
    // ran are destroyed with their loops.
    acceptor_.reset();
    loops_.clear();
}

std::optional<int> HttpCore::Listen(const std::string& host, int port, std::string& error) {
    const int threads = std::max(1, settings_.threads);
    for (int i = 0; i < threads; ++i) {
        auto loop = std::make_unique<Loop>();
        // A context without work returns from run() at once, and loops other than the first have
        // none until a connection is handed to them. The guard keeps them running until IssueStop
        // drops it.
        loop->work.emplace(loop->context.get_executor());
        loops_.push_back(std::move(loop));
    }
    const std::string where = host + ":" + std::to_string(port);
    beast::error_code ec;
    tcp::resolver resolver(loops_[0]->context);
    const auto found =
        resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) {
        error = "cannot listen on " + where + ": " + (ec ? ec.message() : "no address");
        return std::nullopt;
    }
    // Only the first address found is bound, even when the host resolves to several.
    const tcp::endpoint endpoint = found.begin()->endpoint();
    acceptor_.emplace(loops_[0]->context);
    // SO_REUSEADDR lets a restart bind at once; never SO_REUSEPORT, which would let a
    // second server share the port (and the players) with this one.
    acceptor_->open(endpoint.protocol(), ec);
    if (!ec) acceptor_->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_->bind(endpoint, ec);
    if (!ec) acceptor_->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + where + ": " + ec.message();
        acceptor_.reset();
        return std::nullopt;
    }
    // Read back from the socket because with port 0 the system picks the number.
    const int bound = acceptor_->local_endpoint().port();
    asio::co_spawn(loops_[0]->context, AcceptLoop(), asio::detached);
    // The order matters: this sets listening_ and then reads stopRequested_, while Stop() sets
    // stopRequested_ and then reads listening_. Whichever way they interleave, at least one side
    // sees the other, so a stop during Listen is not lost; stopIssued_ absorbs the case where both
    // act.
    listening_ = true;
    if (stopRequested_) IssueStop();
    return bound;
}

// The pointers stay valid until the destructor, as each loop is held by its own unique_ptr.
std::vector<asio::io_context*> HttpCore::Contexts() const {
    std::vector<asio::io_context*> contexts;
    for (const auto& loop : loops_) contexts.push_back(&loop->context);
    return contexts;
}

void HttpCore::Run() {
    if (loops_.empty()) return;
    if (stopRequested_) IssueStop();
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs loop 0 itself.
    for (std::size_t i = 1; i < loops_.size(); ++i) {
        threads.emplace_back([this, i] {
            // Linux allows 15 characters in a thread name and fails on longer ones. The prefix
            // takes 13, so numbers up to 99 fit whole; 100 would be cut to 10.
            pthread_setname_np(pthread_self(), ("quorvel-http-" + std::to_string(i)).substr(0, 15).c_str());
            loops_[i]->context.run();
        });
    }
    loops_[0]->context.run();
    for (std::thread& thread : threads) thread.join();
}

void HttpCore::Stop() {
    stopRequested_ = true;
    if (listening_) IssueStop();
}

void HttpCore::IssueStop() {
    if (stopIssued_.exchange(true)) return;
    // Must be set before the sweep is posted. Serve tests it and marks itself idle without
    // suspending in between, so a connection either sees the flag or is already marked idle when
    // the sweep reaches its loop.
    stopping_ = true;
    // Closing the acceptor on its own loop completes the pending accept with an error, which ends
    // AcceptLoop.
    asio::post(loops_[0]->context, [this] {
        beast::error_code ignored;
        if (acceptor_) acceptor_->close(ignored);
    });
    for (const auto& owned : loops_) {
        Loop* loop = owned.get();
        // Idle connections end now; busy ones after their answer.
        asio::post(loop->context, [loop] {
            for (Session* session : loop->sessions) {
                if (session->idle) session->stream->cancel();
            }
            // From here run() returns as soon as the last connection on this loop has finished.
            loop->work.reset();
        });
    }
}

// Counts the connection before Serve starts, so connections accepted in quick succession cannot
// slip past the limit together. Exempt peers skip the share but still count towards the total.
// After true, Release must follow exactly once; after false, nothing was counted.
bool HttpCore::Admit(const std::string& peer) {
    const bool exempt = exempt_.contains(peer);
    const std::lock_guard lock(perAddressMutex_);
    const std::string key = exempt ? std::string() : AddressShareKey(peer);
    const auto found = exempt ? perAddress_.end() : perAddress_.find(key);
    const std::size_t holds = found == perAddress_.end() ? 0 : found->second.count;
    if (!exempt && holds >= settings_.maxConnectionsPerAddress) return false;
    // A full server still lets a new address in while another holds more than it
    // would: one address's idle connections never lock everyone else out.
    if (open_.load() >= settings_.maxConnections && !EvictFor(holds)) return false;
    if (!exempt) ++perAddress_[key].count;
    ++open_;
    return true;
}

// The caller holds perAddressMutex_. The margin of one stops addresses from taking places from
// each other in turn: a newcomer holding 3 needs a holder of at least 5, which leaves both at 4,
// whereas taking from 4 would only swap the two counts.
bool HttpCore::EvictFor(std::size_t newcomer) {
    Holder* largest = nullptr;
    for (auto& [key, holder] : perAddress_) {
        if (!largest || holder.count > largest->count) largest = &holder;
    }
    if (!largest || largest->count <= newcomer + 1) return false;
    Session* oldest = nullptr;
    for (Session* session : largest->sessions) {
        // Connections already chosen are passed over, so two newcomers in a row pick different
        // ones.
        if (session->shareIdle && !session->evicted && (!oldest || session->idleSince < oldest->idleSince)) {
            oldest = session;
        }
    }
    if (!oldest) return false;
    oldest->evicted = true;
    // Closed on its own loop; a session that has ended meanwhile is no longer listed
    // there, and one that has woken up ends by itself (MarkIdle).
    Loop* loop = oldest->loop;
    asio::post(loop->context, [this, loop, oldest] {
        if (!loop->sessions.contains(oldest)) return;
        const std::lock_guard lock(perAddressMutex_);
        if (oldest->evicted) oldest->stream->cancel();
    });
    return true;
}

// Changes the idle state and reads the eviction flag under one lock, so either EvictFor sees a
// busy connection and leaves it, or Serve learns here that it was chosen. Exempt sessions are
// never listed for eviction and skip the lock.
bool HttpCore::MarkIdle(Session& session, bool idle) {
    if (session.key.empty()) return true;
    const std::lock_guard lock(perAddressMutex_);
    session.shareIdle = idle;
    if (idle) session.idleSince = std::chrono::steady_clock::now();
    return !session.evicted;
}

// Takes perAddressMutex_ itself, so it must not be called with it held. Erasing a holder at zero
// keeps the table from growing with every address ever seen.
void HttpCore::Release(const std::string& peer) {
    --open_;
    if (exempt_.contains(peer)) return;
    const std::lock_guard lock(perAddressMutex_);
    const auto it = perAddress_.find(AddressShareKey(peer));
    if (it != perAddress_.end() && --it->second.count == 0) perAddress_.erase(it);
}

awaitable<void> HttpCore::AcceptLoop() {
    for (std::size_t turn = 0;; ++turn) {
        // With two loops, turns 0, 1, 2 go to loops 0, 1, 0. A failed or refused accept uses up
        // its turn too.
        Loop& loop = *loops_[turn % loops_.size()];
        beast::error_code ec;
        // The socket is created on the chosen loop's context, so its later work completes on that
        // loop's thread although the accept runs on the first.
        tcp::socket socket = co_await acceptor_->async_accept(loop.context, redirect_error(use_awaitable, ec));
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor_->is_open()) co_return;
            // Out of descriptors or memory: wait a little rather than spin.
            asio::steady_timer pause(co_await asio::this_coro::executor, std::chrono::milliseconds(20));
            co_await pause.async_wait(redirect_error(use_awaitable, ec));
            continue;
        }
        tcp::endpoint remote = socket.remote_endpoint(ec);
        if (ec) continue;
        std::string peer = PeerText(remote);
        // stopping_ is tested first, so that a connection refused for stopping is never counted by
        // Admit.
        if (stopping_ || !Admit(peer)) {
            // Refused at once, never queued: a short answer if the socket takes it, then closed.
            (void)::send(socket.native_handle(), kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            socket.close(ec);
            if (notice_) notice_(peer, "connections");
            continue;
        }
        // A file reply writes its head and pieces separately; without this option a small write
        // could be held back until the previous one is acknowledged.
        socket.set_option(tcp::no_delay(true), ec);
        asio::co_spawn(loop.context, Serve(std::move(socket), std::move(peer), loop), asio::detached);
    }
}

awaitable<void> HttpCore::Serve(tcp::socket socket, std::string peer, Loop& loop) {
    beast::tcp_stream stream(std::move(socket));
    Session session;
    session.stream = &stream;
    session.loop = &loop;
    if (!exempt_.contains(peer)) session.key = AddressShareKey(peer);
    loop.sessions.insert(&session);
    if (!session.key.empty()) {
        const std::lock_guard lock(perAddressMutex_);
        perAddress_[session.key].sessions.push_back(&session);
    }
    // Declared after the stream and the session, so it is destroyed before them, and both lists
    // lose their pointer while it is still valid, whichever way the coroutine ends.
    struct Leave {
        HttpCore& core;
        Loop& loop;
        Session& session;
        const std::string& peer;
        ~Leave() {
            loop.sessions.erase(&session);
            if (!session.key.empty()) {
                const std::lock_guard lock(core.perAddressMutex_);
                const auto it = core.perAddress_.find(session.key);
                if (it != core.perAddress_.end()) std::erase(it->second.sessions, &session);
            }
            // Comes after the block above has let go of the mutex, which Release locks again and
            // which is not recursive.
            core.Release(peer);
        }
    } leave{*this, loop, session, peer};

    const HttpLimits& limits = settings_.limits;
    // Header and body of one request, and what a client sent ahead of its next one.
    beast::flat_buffer buffer(limits.maxHeaderBytes + limits.maxBodyBytes + kFirstRead);
    beast::error_code ec;
    for (std::size_t served = 0;;) {
        // Bytes of a next request sent ahead are still in the buffer; then the idle wait is
        // skipped and that request is read at once.
        if (buffer.size() == 0) {
            if (stopping_) break;
            if (buffer.capacity() > kKeptBuffer) buffer.shrink_to_fit();
            stream.expires_after(settings_.idleTimeout);
            session.idle = true;
            if (!MarkIdle(session, true)) break;
            const std::size_t n =
                co_await stream.async_read_some(buffer.prepare(kFirstRead), redirect_error(use_awaitable, ec));
            session.idle = false;
            // Chosen to make room for a new address: it ends, what it sent unanswered,
            // as any idle keep-alive connection may be closed.
            if (!MarkIdle(session, false)) {
                if (notice_) notice_(peer, "evicted");
                break;
            }
            if (ec) break;
            buffer.commit(n);
        }
        // The request's deadline runs from its first byte to its last, whatever the pace.
        stream.expires_after(settings_.requestTimeout);
        const auto unread = [&buffer] {
            return std::string_view(static_cast<const char*>(buffer.data().data()), buffer.data().size());
        };
        while (!RequestParser::RequestLineArrived(unread(), limits)) {
            const std::size_t n =
                co_await stream.async_read_some(buffer.prepare(kFirstRead), redirect_error(use_awaitable, ec));
            if (ec) break;
            buffer.commit(n);
        }
        RequestParser parser(limits);
        // Starts with the bytes already buffered, takes one request out and leaves what follows it
        // for the next turn.
        if (!ec) co_await http::async_read(stream, buffer, parser, redirect_error(use_awaitable, ec));
        if (ec == beast::error::timeout) {
            if (notice_) notice_(peer, "timeout");
            break;
        }
        if (ec && !IsHttpError(ec)) break;  // the client went away
        // Refers into the parser, which lives until the end of this turn and so outlasts the
        // handler's suspension.
        HttpRequest& request = parser.Request();
        request.error = parser.Classify(ec, unread());
        stream.expires_never();
        HttpResponse response = co_await handler_(request, peer);

        // The count is raised last, only when nothing else forces a close. With keepAliveMax 3,
        // replies one and two keep the connection and the third closes it.
        const bool keep =
            !ec && request.keepAlive && !response.close && !stopping_ && ++served < settings_.keepAliveMax;
        const std::string head = Head(response, keep, request.version);
        stream.expires_after(settings_.writeTimeout);
        if (response.file && !response.headOnly) {
            co_await asio::async_write(stream, asio::buffer(head), redirect_error(use_awaitable, ec));
            if (!ec) co_await SendFile(stream, *response.file, settings_.writeTimeout, ec);
        } else {
            // Head and body go out in one gathered write without being joined; both outlive it in
            // this frame. A HEAD sends an empty second piece, also when the response has a file.
            const std::array<asio::const_buffer, 2> pieces{
                asio::buffer(head), response.headOnly ? asio::const_buffer() : asio::buffer(response.body)};
            co_await asio::async_write(stream, pieces, redirect_error(use_awaitable, ec));
        }
        if (ec) break;
        if (!keep) {
            // Skipped while stopping, so that draining clients do not hold up the shutdown.
            if (!stopping_) co_await LingeringClose(stream);
            break;
        }
    }
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream.close();
}

}  // namespace quorvel::server
