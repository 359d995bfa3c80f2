// What the desktop and the browser clients share: the requests a task awaits, and how a
// reply resumes the task (or goes to the handler of an abandoned one).
#include "engine/Http.h"
#include "engine/TaskScheduler.h"
#include "engine/World.h"

namespace engine {

HttpAwaiter Http::Get(std::string url, double timeoutSeconds) {
    return HttpAwaiter(HttpRequestSpec{"GET", std::move(url), {}, timeoutSeconds});
}

HttpAwaiter Http::PostForm(std::string url, FormFields fields, double timeoutSeconds) {
    return HttpAwaiter(HttpRequestSpec{"POST", std::move(url), std::move(fields), timeoutSeconds});
}

void HttpAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    std::weak_ptr<TaskState> weak = h.promise().state;
    auto slot = result_;
    Http::Send(std::move(spec_), [weak, slot, h, abandoned = std::move(abandoned_)](HttpResponse r) {
        auto state = weak.lock();
        // A task stopped while waiting has lost its frame: the reply is dropped, or given
        // to the handler that asked for it.
        if (!state || state->stopped || state->done) {
            if (abandoned) abandoned(std::move(r));
            return;
        }
        *slot = std::move(r);
        World::Get().tasks().ResumeNow(state, h);
    });
}

HttpResponse HttpAwaiter::await_resume() {
    if (*result_) return std::move(**result_);
    HttpResponse r;
    r.networkError = true;
    r.error = "no reply";
    return r;
}

}  // namespace engine
