/*
 * Routes the HTTP requests of the game and sends tournament posts through the rate limits and
 * validation to the store. Start opens the log, the optional web files and the store before the
 * HTTP core listens, because the handlers use them without a check; Run then serves until Stop. A
 * request enters at Handle, and a post goes on to HandlePost, whose coroutine waits while the
 * store works. The answer comes back through the Mailbox of the request's own event loop, which
 * bundles wake-ups. Refused posts get a JSON envelope from Reject, other failures a plain status
 * from Plain.
 */
#include "QuorvelServer.h"

#include <algorithm>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/verb.hpp>
#include <chrono>

#include "PostValidator.h"
#include "PrivacyPolicy.h"
#include "quorvel/protocol/AdIds.h"
#include "quorvel/protocol/RankingPayload.h"
#include "quorvel/protocol/TournamentForm.h"

namespace quorvel::server {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace p = quorvel::protocol;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kJson = "application/json; charset=utf-8";
// Has no slash at the end, so Handle must check the character that follows it.
constexpr std::string_view kPlayPrefix = "/Quorvel/play";

// The steady clock does not jump when the system time is set, so a duration cannot come out
// negative.
long long MicrosSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start).count();
}

std::string_view MethodText(const HttpRequest& request) {
    const auto text = http::to_string(request.method);
    return {text.data(), text.size()};
}

// The view points into request.target and is valid only as long as that string. For /a?x=1 it
// gives /a; without a question mark find returns npos and substr keeps the whole target.
std::string_view PathOf(const HttpRequest& request) {
    const std::string_view target = request.target;
    return target.substr(0, target.find('?'));
}

// Hands the post to the store and resumes the request's coroutine on its own
// loop once the store has committed it.
template <typename Token>
auto AsyncPost(TournamentStore& store, const std::vector<std::unique_ptr<QuorvelServer::Mailbox>>& mailboxes,
               PlayerPost post, Token&& token) {
    // The initiation keeps references to the store and the mailboxes, so both must outlive the
    // wait; they are members of the server. The post itself is moved along.
    return asio::async_initiate<Token, void(std::optional<PostReply>)>(
        [&store, &mailboxes](auto handler, PlayerPost pending) {
            auto executor = asio::get_associated_executor(handler);
            using Work = asio::executor_work_guard<decltype(executor)>;
            // The work guard keeps the loop from running out of work and returning while the store
            // still holds the post.
            auto work = std::make_shared<Work>(executor);
            // An awaitable's handler can only be moved, while the std::function that Deliver takes
            // needs a copyable callable; sharing the handler solves that.
            auto shared = std::make_shared<decltype(handler)>(std::move(handler));
            QuorvelServer::Mailbox* mailbox = nullptr;
            // The loop is recognised by the address of its context, which is also what each
            // mailbox can report.
            const auto& context = asio::query(executor, asio::execution::context);
            for (const auto& candidate : mailboxes) {
                if (&candidate->Context() == &context) mailbox = candidate.get();
            }
            // The callback does not call the handler directly, so the coroutine continues on its
            // own loop whichever thread the store answers from.
            store.Submit(std::move(pending), [shared, work, mailbox](std::optional<PostReply> reply) {
                // The reply is moved out when this runs, so it may be called only once.
                auto resume = [shared, work, reply = std::move(reply)]() mutable { (*shared)(std::move(reply)); };
                if (mailbox) {
                    mailbox->Deliver(std::move(resume));
                } else {
                    asio::post(work->get_executor(), std::move(resume));
                }
            });
        },
        token, std::move(post));
}

}  // namespace

// The later members read config_, not the parameter, which has been moved from by then. This
// relies on config_ being declared before them in the class. The clock is held by reference and
// must outlive the server.
QuorvelServer::QuorvelServer(ServerConfig config, const Clock& clock)
    : config_(std::move(config)),
      clock_(clock),
      idLimiter_(config_.rateIdPerMinute, config_.rateIdBurst),
      addressLimiter_(config_.rateAddressPerMinute, config_.rateAddressBurst),
      adIdReply_(p::BuildAdIdReply(config_.adIds)),
      privacyPage_(PrivacyPolicyPage(config_.privacyContact)) {}

// Without the explicit reset, mailboxes_ would be destroyed before http_, as it is declared after
// it, while a queued Drain could still point to a mailbox.
QuorvelServer::~QuorvelServer() {
    Stop();
    // The HTTP side goes first: nothing may reach the store or the log after them.
    http_.reset();
}

// Stops at the first step that fails and returns nullopt. An empty web root is no failure: files_
// stays null and the play paths end in a 404.
std::optional<int> QuorvelServer::Start(std::string& error) {
    log_ = AccessLog::Open(config_.accessLog, error);
    if (!log_) return std::nullopt;
    if (!config_.webRoot.empty()) {
        files_ = StaticFiles::Open(config_.webRoot, error);
        if (!files_) return std::nullopt;
    }
    store_ = TournamentStore::Open(config_, clock_, error);
    if (!store_) return std::nullopt;

    HttpSettings settings;
    settings.limits.maxRequestLineBytes = config_.maxRequestLineBytes;
    settings.limits.maxHeaderCount = config_.maxHeaderCount;
    settings.limits.maxHeaderBytes = config_.maxHeaderBytes;
    settings.limits.maxBodyBytes = config_.maxBodyBytes;
    settings.requestTimeout = std::chrono::seconds(config_.readTimeoutSeconds);
    // One configured value limits both the reading of a request and the writing of its answer.
    settings.writeTimeout = std::chrono::seconds(config_.readTimeoutSeconds);
    settings.idleTimeout = std::chrono::seconds(config_.keepAliveTimeoutSeconds);
    settings.keepAliveMax = config_.keepAliveMax;
    settings.maxConnections = config_.maxConnections;
    settings.maxConnectionsPerAddress = config_.maxConnectionsPerAddress;
    // A proxy or a local run holds many connections from one address, as it skips the per-address rate.
    settings.exemptAddresses = config_.rateExemptAddresses;
    settings.threads = config_.threads;
    http_ = std::make_unique<HttpCore>(
        settings, [this](HttpRequest& request, const std::string& peer) { return Handle(request, peer); },
        [this](const std::string& peer, std::string_view what) {
            // Events of the HTTP core that come without a request are logged with dashes for
            // method and path and status 0.
            log_->Write({peer, "-", "-", 0, what, {}, 0});
        });
    const auto port = http_->Listen(config_.listenHost, config_.listenPort, error);
    if (!port) return std::nullopt;
    // AsyncPost searches this list without a lock, so it must be complete before Run and stay
    // unchanged afterwards.
    for (asio::io_context* context : http_->Contexts()) mailboxes_.push_back(std::make_unique<Mailbox>(*context));
    // A Stop that found no HTTP core yet has left only the flag, which is passed on here.
    if (stopRequested_) http_->Stop();
    return port;
}

std::string QuorvelServer::StartNote() const { return store_ ? store_->StartNote() : std::string(); }

void QuorvelServer::Run() {
    if (http_) http_->Run();
    // Reached once the loops have ended, so the entries of the last requests are flushed too.
    if (log_) log_->Flush();
}

// The destructor calls this again after an explicit stop, so a second call has to be harmless.
void QuorvelServer::Stop() {
    stopRequested_ = true;
    if (http_) http_->Stop();
}

// A non-empty list means that a Drain is already on its way. If three answers arrive before the
// loop gets to it, the first one posts the Drain and the other two only join the list.
void QuorvelServer::Mailbox::Deliver(std::function<void()> item) {
    bool first = false;
    {
        const std::lock_guard lock(mutex_);
        first = items_.empty();
        items_.push_back(std::move(item));
    }
    if (first) asio::post(context_, [this] { Drain(); });
}

// The list is swapped out under the lock, so an item is either in this batch or finds the list
// empty and posts a new Drain. The items run after the lock is released, because a resumed
// coroutine may take long and other threads must be able to deliver meanwhile.
void QuorvelServer::Mailbox::Drain() {
    std::vector<std::function<void()>> items;
    {
        const std::lock_guard lock(mutex_);
        items.swap(items_);
    }
    for (auto& item : items) item();
}

// Compares the text exactly, so an address must be configured in the same spelling as the HTTP
// core reports it.
bool QuorvelServer::IsRateExempt(const std::string& address) const {
    return std::find(config_.rateExemptAddresses.begin(), config_.rateExemptAddresses.end(), address) !=
           config_.rateExemptAddresses.end();
}

HttpResponse QuorvelServer::Plain(const HttpRequest& request, const std::string& peer, int status,
                                  std::string_view outcome) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = status == 404 ? "Not Found\n" : "Error\n";
    // After a request that could not be read properly, the start of the next one on the connection
    // is uncertain, so it is closed.
    response.close = request.error != RequestError::kNone;
    response.headOnly = request.method == http::verb::head;
    log_->Write({peer, MethodText(request), PathOf(request), status, outcome, {}, 0});
    return response;
}

asio::awaitable<HttpResponse> QuorvelServer::Handle(HttpRequest& request, const std::string& peer) {
    const std::string_view path = PathOf(request);
    const bool read = request.method == http::verb::get || request.method == http::verb::head;
    // Errors are handled before any route, so the routes below see only requests that were read
    // whole.
    if (request.error != RequestError::kNone) {
        // A post the server cannot read whole still gets the error envelope, so the
        // game shows its error toast; anything else a plain status.
        if (path == p::kLeaderPath && request.method == http::verb::post) {
            co_return Reject(request, peer, request.error == RequestError::kBodyTooLarge ? "too_large" : "bad_request",
                             {}, 0);
        }
        switch (request.error) {
            case RequestError::kLineTooLong: co_return Plain(request, peer, 414, "bad_request");
            case RequestError::kHeaderTooLarge: co_return Plain(request, peer, 431, "bad_request");
            case RequestError::kBodyTooLarge: co_return Plain(request, peer, 413, "too_large");
            default: co_return Plain(request, peer, 400, "bad_request");
        }
    }
    if (path == p::kLeaderPath) {
        if (request.method == http::verb::post) co_return co_await HandlePost(request, peer);
        co_return Reject(request, peer, "method", {}, 0);
    }
    // Another method does not match here or at the privacy page and falls through to the 404 at
    // the end; only the play paths answer 405.
    if (path == p::kAdIdsPath && read) {
        HttpResponse response;
        response.contentType = "text/plain; charset=utf-8";
        response.body = adIdReply_;
        response.headers = {{"Cache-Control", "no-cache"}};
        response.headOnly = request.method == http::verb::head;
        log_->Write({peer, MethodText(request), path, 200, "ok", {}, 0});
        co_return response;
    }
    if (path == p::kPrivacyPath && read) {
        HttpResponse response;
        response.contentType = "text/html; charset=utf-8";
        response.body = privacyPage_;
        response.headers = {{"Cache-Control", "public, max-age=3600"}, {"X-Content-Type-Options", "nosniff"}};
        response.headOnly = request.method == http::verb::head;
        log_->Write({peer, MethodText(request), path, 200, "ok", {}, 0});
        co_return response;
    }
    // The prefix must end the path or be followed by a slash: /Quorvel/player does not match.
    // Serve gets the rest, /a.js for /Quorvel/play/a.js and an empty path for the bare prefix.
    if (files_ && path.starts_with(kPlayPrefix) &&
        (path.size() == kPlayPrefix.size() || path[kPlayPrefix.size()] == '/')) {
        if (!read) co_return Plain(request, peer, 405, "method");
        std::string_view outcome;
        HttpResponse response = files_->Serve(request, path.substr(kPlayPrefix.size()), outcome);
        log_->Write({peer, MethodText(request), path, response.status, outcome, {}, 0});
        co_return response;
    }
    co_return Plain(request, peer, 404, "error");
}

// The address limit comes first, as it needs no parsing; the id limit has to wait until validation
// has found an id.
asio::awaitable<HttpResponse> QuorvelServer::HandlePost(HttpRequest& request, const std::string& peer) {
    const auto start = SteadyClock::now();
    if (!IsRateExempt(peer) && !addressLimiter_.Allow(AddressShareKey(peer))) {
        co_return Reject(request, peer, "rate_address", {}, MicrosSince(start));
    }
    // A missing Content-Type and one sent empty are kept apart, since the validator accepts the
    // first and refuses the second.
    PostCheck check = ValidatePost(
        request.body, request.contentTypeSent ? std::optional<std::string_view>(request.contentType) : std::nullopt,
        config_.maxPoints);
    if (!check.post) co_return Reject(request, peer, check.reason, check.id, MicrosSince(start));
    if (!idLimiter_.Allow(check.post->id)) co_return Reject(request, peer, "rate_id", check.id, MicrosSince(start));
    const std::string_view outcome = check.capped ? "capped" : "ok";
    // This moves the post away, so the lines below take the id from check.id, which is a separate
    // string.
    const std::optional<PostReply> reply =
        co_await AsyncPost(*store_, mailboxes_, std::move(*check.post), asio::use_awaitable);
    if (!reply) co_return Reject(request, peer, "storage", check.id, MicrosSince(start));
    HttpResponse response;
    response.contentType = kJson;
    response.body = reply->Envelope();
    response.headers = {{"Cache-Control", "no-store"}};
    log_->Write({peer, MethodText(request), PathOf(request), 200, outcome, check.id, MicrosSince(start)});
    co_return response;
}

HttpResponse QuorvelServer::Reject(const HttpRequest& request, const std::string& peer, std::string_view reason,
                                   std::string_view id, long long micros) {
    // HTTP 200 on purpose: the game reads an error status as a lost connection.
    HttpResponse response;
    response.contentType = kJson;
    // A refused name is the one reason the player can mend: the game asks for another.
    response.body = p::BuildErrorEnvelope(reason == p::kNameRefused ? reason : std::string_view());
    response.headers = {{"Cache-Control", "no-store"}};
    // The prefix covers rate_address and rate_id, and would cover a new reason named the same way.
    // Retry-After counts in seconds.
    if (reason.starts_with("rate_")) {
        response.headers.emplace_back("Retry-After", "60");
        // A client over its rate keeps no connection open.
        response.close = true;
    }
    response.close = response.close || request.error != RequestError::kNone;
    response.headOnly = request.method == http::verb::head;
    log_->Write({peer, MethodText(request), PathOf(request), 200, reason, id, micros});
    return response;
}

}  // namespace quorvel::server
