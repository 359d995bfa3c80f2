#pragma once
// Frame-stepped tasks as C++20 coroutines.
//
//   Task Blink(GameObject& o) {
//       co_await Wait(0.5);      // resumes at the first frame whose time reached +0.5 s
//       co_await NextFrame();    // resumes in the next frame
//       co_await OtherTask();    // runs a nested task to its end
//   }
//   StartCoroutine(Blink(obj));  // the first step runs inside this call
//
// A wait never resumes in the frame that started it. Time is the engine's game time;
// a wait of d started at time t resumes at the first frame with time >= t + d
// (compared with a tolerance of a microsecond, so 0.5 s at 60 frames per second is
// exactly 30 frames).
#include <coroutine>
#include <cstdint>
#include <memory>

namespace engine {

struct TaskState;

class [[nodiscard]] Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the task awaiting this one, if nested
        std::shared_ptr<TaskState> state;      // shared by every level of one running task
        bool finished = false;
        bool failed = false;  // ended by an exception: its awaiting parent must not go on

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                h.promise().finished = true;
                if (auto c = h.promise().continuation; c && !h.promise().failed) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Awaiting a task runs it nested: the awaiting task resumes when it finishes.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().continuation = parent;
        handle_.promise().state = parent.promise().state;
        return handle_;
    }
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// What a component gets back from StartCoroutine: a weak handle to stop or test a task.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }

private:
    std::weak_ptr<TaskState> state_;
};

// Awaitables.
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {seconds}; }
inline NextFrameAwaiter NextFrame() { return {}; }

}  // namespace engine
