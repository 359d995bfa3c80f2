// The engine's HTTP client in the browser: the same interface as the desktop one, with
// the browser's fetch doing the exchange. No worker is needed: fetch is asynchronous on
// its own, and its callbacks run on the main thread between frames. Completions still
// go through the main thread's queue, so a task resumes in the task phase of a frame
// just as on the desktop.
#include <emscripten/fetch.h>

#include <cstdio>
#include <memory>

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/MainThread.h"

namespace engine {
namespace {

struct Pending {
    std::string method;
    std::string body;
    std::function<void(HttpResponse)> done;
};

int& InFlight() {
    static int n = 0;
    return n;
}

// Bumped by Shutdown: replies of exchanges started before it are dropped.
unsigned& Generation() {
    static unsigned g = 0;
    return g;
}

struct Context {
    Pending request;
    unsigned generation;
};

void Finish(emscripten_fetch_t* fetch, bool reached) {
    std::unique_ptr<Context> ctx(static_cast<Context*>(fetch->userData));
    HttpResponse r;
    // Status 0: no reply at all (refused, timed out, blocked by the browser).
    if (!reached || fetch->status == 0) {
        r.networkError = true;
        r.error = fetch->status == 0 ? "no reply from the server" : fetch->statusText;
    } else {
        r.status = fetch->status;
        if (fetch->data && fetch->numBytes > 0) r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    if (ctx->generation != Generation()) return;
    MainThread::Post([done = std::move(ctx->request.done), r = std::move(r)]() mutable {
        --InFlight();
        done(std::move(r));
    });
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

void Http::Send(HttpRequestSpec spec, std::function<void(HttpResponse)> done) {
    ++InFlight();
    if (!IsWebAddress(spec.url)) {
        MainThread::Post([done = std::move(done)] {
            --InFlight();
            HttpResponse r;
            r.networkError = true;
            r.error = "bad address";
            done(std::move(r));
        });
        return;
    }
    auto ctx = std::make_unique<Context>();
    ctx->request.method = spec.method == "POST" ? "POST" : "GET";
    ctx->request.done = std::move(done);
    ctx->generation = Generation();
    if (spec.method == "POST") ctx->request.body = EncodeForm(spec.form);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", ctx->request.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(spec.timeoutSeconds * 1000.0);
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (spec.method == "POST") {
        attr.requestHeaders = kFormHeaders;
        attr.requestData = ctx->request.body.data();
        attr.requestDataSize = ctx->request.body.size();
    }
    attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
    // An HTTP error status also ends here, with the status set: it did reach the server.
    attr.onerror = [](emscripten_fetch_t* f) { Finish(f, f->status != 0); };
    attr.userData = ctx.release();
    emscripten_fetch(&attr, spec.url.c_str());
}

int Http::pending() { return InFlight(); }

void Http::Shutdown() {
    ++Generation();
    InFlight() = 0;
}

}  // namespace engine
