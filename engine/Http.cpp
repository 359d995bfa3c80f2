#include "engine/Http.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

HttpResponse Perform(const HttpRequestSpec& spec) {
    HttpResponse out;
    std::string base, path;
    if (!SplitUrl(spec.url, base, path)) {
        out.networkError = true;
        out.error = "bad address";
        return out;
    }
    httplib::Client client(base);
    const auto secs = static_cast<time_t>(spec.timeoutSeconds);
    const auto usecs = static_cast<time_t>((spec.timeoutSeconds - static_cast<double>(secs)) * 1e6);
    client.set_connection_timeout(secs, usecs);
    client.set_read_timeout(secs, usecs);
    client.set_write_timeout(secs, usecs);
    client.set_keep_alive(false);
    httplib::Result res = spec.method == "POST"
                              ? client.Post(path, Http::EncodeForm(spec.form), "application/x-www-form-urlencoded")
                              : client.Get(path);
    if (!res) {
        out.networkError = true;
        out.error = httplib::to_string(res.error());
        return out;
    }
    out.status = res->status;
    out.body = res->body;
    return out;
}

// Nothing may escape a worker thread: the library throws on some addresses (a port
// past any int), and running out of memory throws too.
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

class Worker {
public:
    ~Worker() { Stop(); }

    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            // A few workers, so one stalled server cannot hold up every other exchange.
            if (threads_.empty()) {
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
            pending_ -= static_cast<int>(jobs_.size());
            jobs_.clear();
        }
        cv_.notify_all();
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
            HttpResponse r = PerformCaught(job.spec);
            MainThread::Post([this, done = std::move(job.done), r = std::move(r)]() mutable {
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

}  // namespace

void Http::Send(HttpRequestSpec spec, std::function<void(HttpResponse)> done) {
    TheWorker().Push(Job{std::move(spec), std::move(done)});
}

int Http::pending() { return TheWorker().pending_.load(); }

void Http::Shutdown() { TheWorker().Stop(); }

}  // namespace engine
