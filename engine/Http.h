#pragma once
// Asynchronous HTTP GET and URL-encoded form POST for http and https addresses. Requests
// run on a worker; each completion is delivered on the main thread, so a task can
//   HttpResponse r = co_await Http::PostForm(url, {{"imi", id}, ...});
// A response with `networkError` set never reached the server (or got no reply).
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Task.h"

namespace engine {

struct HttpResponse {
    bool networkError = false;
    int status = 0;
    std::string body;
    std::string error;  // network error text
    bool ok() const { return !networkError && status >= 200 && status < 300; }
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestSpec {
    std::string method;  // "GET" or "POST"
    std::string url;
    FormFields form;
    double timeoutSeconds = 10;
};

class HttpAwaiter {
public:
    explicit HttpAwaiter(HttpRequestSpec spec) : spec_(std::move(spec)) {}
    // A reply that arrives after its task was stopped or destroyed goes here (on the main
    // thread) instead of being dropped: for exchanges whose reply changes stored state
    // whoever waits for it.
    HttpAwaiter&& OrIfAbandoned(std::function<void(HttpResponse)> handler) && {
        abandoned_ = std::move(handler);
        return std::move(*this);
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    HttpResponse await_resume();

private:
    HttpRequestSpec spec_;
    std::function<void(HttpResponse)> abandoned_;
    std::shared_ptr<std::optional<HttpResponse>> result_ = std::make_shared<std::optional<HttpResponse>>();
};

class Http {
public:
    static HttpAwaiter Get(std::string url, double timeoutSeconds = 10);
    static HttpAwaiter PostForm(std::string url, FormFields fields, double timeoutSeconds = 10);
    // Callback form: `done` runs on the main thread.
    static void Send(HttpRequestSpec spec, std::function<void(HttpResponse)> done);
    // URL-encodes a form body (application/x-www-form-urlencoded) as the protocol does
    // (quorvel::protocol::BuildForm: a blank becomes "+").
    static std::string EncodeForm(const FormFields& fields);
    // Requests in flight (tests wait for zero).
    static int pending();
    // Joins the worker; pending callbacks are dropped. Called at shutdown.
    static void Shutdown();
};

}  // namespace engine
