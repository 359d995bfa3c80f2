#include "engine/Http.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/HttpModule.h"
#include "engine/Log.h"
#include "engine/MainThread.h"

namespace engine {
namespace {

struct Job {
    HttpRequestSpec spec;
    std::function<void(HttpResponse)> done;
};

// Splits "scheme://host[:port]/path?query" into the client's base and the path.
bool SplitUrl(const std::string& url, std::string& base, std::string& path) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string s = url.substr(0, scheme);
    if (s != "http" && s != "https") return false;
    const auto slash = url.find('/', scheme + 3);
    base = url.substr(0, slash);
    path = slash == std::string::npos ? "/" : url.substr(slash);
    return base.size() > scheme + 3;
}

// Where the HTTP module lies: beside an installed program (its lib folder), or in the build
// tree for a program that runs from it. Nothing else is loaded.
std::vector<std::string> ModulePaths() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<std::string> paths;
    if (ec) return paths;
    paths.push_back((exe.parent_path() / QUORVEL_HTTP_MODULE_INSTALLED).lexically_normal().string());
    const fs::path build = fs::path(QUORVEL_HTTP_MODULE_BUILT).parent_path().parent_path();
    const auto [end, ignored] = std::mismatch(build.begin(), build.end(), exe.begin(), exe.end());
    if (end == build.end()) paths.emplace_back(QUORVEL_HTTP_MODULE_BUILT);
    return paths;
}

void StopWorkers();

// The module, loaded once by the first exchange; nullptr (and said once) when it is missing.
HttpModulePerform Module() {
    static const HttpModulePerform perform = [] {
        std::string tried;
        for (const std::string& path : ModulePaths()) {
            if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                if (void* entry = dlsym(handle, kHttpModuleEntry)) {
                    // OpenSSL, loaded just now, ends itself at exit before what was set to
                    // run at exit earlier: the workers stop first, so that their threads'
                    // OpenSSL state is let go while OpenSSL can still let it go.
                    if (std::atexit(StopWorkers) != 0)
                        Log::Warn("HTTP: the workers cannot be stopped before OpenSSL at exit");
                    return reinterpret_cast<HttpModulePerform>(entry);
                }
                dlclose(handle);
            }
            tried += (tried.empty() ? "" : ", ") + path;
        }
        Log::Warn("no HTTP client module (tried " + (tried.empty() ? std::string("nothing") : tried) +
                  "): exchanges fail as network errors");
        return HttpModulePerform{nullptr};
    }();
    return perform;
}

HttpResponse Perform(const HttpRequestSpec& spec) {
    HttpResponse out;
    HttpModuleCall call;
    if (!SplitUrl(spec.url, call.base, call.path)) {
        out.networkError = true;
        out.error = "bad address";
        return out;
    }
    const HttpModulePerform perform = Module();
    if (!perform) {
        out.networkError = true;
        out.error = "no HTTP client";
        return out;
    }
    call.method = spec.method;
    if (spec.method == "POST") call.body = Http::EncodeForm(spec.form);
    call.timeoutSeconds = spec.timeoutSeconds;
    HttpModuleReply reply;
    perform(call, reply);
    out.networkError = reply.networkError;
    out.status = reply.status;
    out.body = std::move(reply.body);
    out.error = std::move(reply.error);
    return out;
}

// Nothing may escape a worker thread: running out of memory throws.
HttpResponse PerformCaught(const HttpRequestSpec& spec) {
    try {
        return Perform(spec);
    } catch (const std::exception& e) {
        HttpResponse out;
        out.networkError = true;
        out.error = std::string("request failed: ") + e.what();
        return out;
    } catch (...) {
        HttpResponse out;
        out.networkError = true;
        out.error = "request failed";
        return out;
    }
}

// Threads start with the first Push, and a Push after Stop starts them anew. pending_ counts a job
// from Push until its callback is about to run, and is atomic because Http::pending reads it
// without the lock.
class Worker {
public:
    ~Worker() { Stop(); }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            // A few workers, so one stalled server cannot hold up every other exchange.
            if (threads_.empty()) {
                // Clears the flag left by an earlier Stop; otherwise the new threads would return
                // at once.
                stopping_ = false;
                for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { Loop(); });
            }
            jobs_.push_back(std::move(job));
            ++pending_;
        }
        cv_.notify_one();
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // Queued jobs are dropped without calling their callbacks, so they leave the count
            // here.
            pending_ -= static_cast<int>(jobs_.size());
            jobs_.clear();
        }
        cv_.notify_all();
        // Waits for exchanges in progress. The lock is released by now, because a worker needs it
        // to see stopping_.
        for (auto& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }

    std::atomic<int> pending_{0};

private:
    void Loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so the other workers can take jobs meanwhile.
            HttpResponse r = PerformCaught(job.spec);
            MainThread::Post([this, done = std::move(job.done), r = std::move(r)]() mutable {
                // Lowered before the callback, which therefore no longer sees its own request as
                // pending.
                --pending_;
                done(std::move(r));
            });
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    static constexpr int kWorkers = 3;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

void StopWorkers() { TheWorker().Stop(); }

}  // namespace

void Http::Send(HttpRequestSpec spec, std::function<void(HttpResponse)> done) {
    // The module is loaded here, on the caller's thread, before any worker can need it: a
    // worker loading it (and OpenSSL starting inside it) while the process exits crashed
    // in OpenSSL's start. The workers exist first, so the stop that loading sets to run
    // at exit (before OpenSSL's own end) finds them still there.
    Worker& worker = TheWorker();
    Module();
    worker.Push(Job{std::move(spec), std::move(done)});
}

int Http::pending() { return TheWorker().pending_.load(); }

void Http::Shutdown() { TheWorker().Stop(); }

}  // namespace engine
