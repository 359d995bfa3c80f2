/*
 * Runs coroutine tasks and delayed or repeating callbacks, driven by a time and a frame number.
 * Start resumes a coroutine at once; when it awaits, the awaiter puts its handle in waiting_, and
 * a later Run resumes it once due. A task that ends or is stopped passes through Finish, which
 * destroys its frame and removes its entries from both lists. Callbacks live in invokes_ and run
 * before task resumptions; they are flagged cancelled first and erased afterwards.
 */
#include <algorithm>
#include <exception>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TaskScheduler.h"
#include "engine/World.h"

namespace engine {
namespace {
// Set only while Resume is running a coroutine, and null outside that.
TaskState* g_current = nullptr;
// Absorbs rounding: with due 1.0, a time of 0.9999995 already counts as reached.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// Rethrows to recover the exception's type. Setting stopped makes Resume call Finish once control
// returns.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Warn(std::string("task failed: ") + e.what());
    } catch (...) {
        Log::Warn("task failed with an unknown exception");
    }
    failed = true;
    if (state) state->stopped = true;
}

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        // A frame has one owner, so the old one is destroyed here and the source is emptied below.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

bool TaskHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
}

void TaskHandle::Stop() {
    if (auto s = state_.lock()) World::Get().tasks().Stop(*s);
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    World& w = World::Get();
    auto state = h.promise().state;
    // The due time is absolute: 2.5 seconds awaited at time 10 gives 12.5. The recorded frame
    // keeps even a zero wait from resuming in the same frame.
    w.tasks().ScheduleWait(state, h, w.time() + seconds, w.frame());
}

void NextFrameAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) {
    World& w = World::Get();
    // The due time is already met, so only the frame check in Run holds this back.
    w.tasks().ScheduleWait(h.promise().state, h, w.time(), w.frame());
}

TaskScheduler::~TaskScheduler() {
    waiting_.clear();
    for (auto& t : tasks_) {
        // Destroying the frame also releases the promise's reference to the state, which would
        // otherwise keep itself alive.
        if (t->root) t->root.destroy();
        t->root = {};
    }
}

TaskState* TaskScheduler::current() { return g_current; }

// The body runs up to its first suspension before this returns, so the state may already be done.
// An empty task gives a done state that is never listed.
std::shared_ptr<TaskState> TaskScheduler::Start(const Component& owner, Task task) {
    auto state = std::make_shared<TaskState>();
    state->owner = owner.gameObject().id();
    state->component = &owner;
    state->root = task.Release();
    if (!state->root) {
        state->done = true;
        return state;
    }
    // Must precede Resume, because the awaiters read the state from the promise.
    state->root.promise().state = state;
    tasks_.push_back(state);
    Resume(state, state->root);
    return state;
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h) {
    if (state->stopped || state->done) return;
    // A running task may start another, so the outer one is saved and restored.
    TaskState* outer = g_current;
    g_current = state.get();
    // Makes Finish return early if the task stops itself, so its frame is not destroyed while
    // executing.
    state->running = true;
    h.resume();
    state->running = false;
    g_current = outer;
    if (state->root.promise().finished) state->done = true;
    if (state->done || state->stopped) Finish(*state);
}

void TaskScheduler::Finish(TaskState& state) {
    if (state.running) return;  // destroyed once control comes back to the scheduler
    state.stopped = state.stopped || !state.done;
    if (state.root) {
        Task::Handle root = state.root;
        // Cleared before destroy, so code run by the frame's destructors finds no handle to
        // destroy again.
        state.root = {};
        // Break the cycle promise -> state before the frame goes.
        auto keep = root.promise().state;
        root.promise().state.reset();
        root.destroy();
    }
    waiting_.erase(
        std::remove_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.state.get() == &state; }),
        waiting_.end());
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                [&](const std::shared_ptr<TaskState>& t) { return t.get() == &state; }),
                 tasks_.end());
}

// A task stopping itself is only marked here; Resume finishes it at its next suspension. A
// suspended task loses its frame immediately.
void TaskScheduler::Stop(TaskState& state) {
    if (state.done || state.stopped) return;
    state.stopped = true;
    Finish(state);
}

void TaskScheduler::StopAllFor(const Component& owner) {
    // Collected first because Stop erases from tasks_, which would invalidate the loop.
    std::vector<std::shared_ptr<TaskState>> mine;
    for (auto& t : tasks_)
        if (t->component == &owner) mine.push_back(t);
    for (auto& t : mine) Stop(*t);
}

void TaskScheduler::StopAllForObject(ObjectId owner) {
    std::vector<std::shared_ptr<TaskState>> mine;
    for (auto& t : tasks_)
        if (t->owner == owner) mine.push_back(t);
    for (auto& t : mine) Stop(*t);
}

void TaskScheduler::ScheduleWait(std::shared_ptr<TaskState> state, std::coroutine_handle<> h, double due,
                                 std::int64_t frame) {
    if (!state) return;
    waiting_.push_back({std::move(state), h, due, frame});
}

void TaskScheduler::ResumeNow(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h) {
    // An earlier task in the same batch may have stopped this one, leaving its handle dangling.
    if (state && !state->stopped && !state->done) Resume(state, h);
}

void TaskScheduler::AddInvoke(const Component& owner, ObjectId object, std::string name, double due, double period,
                              std::function<void()> fn, std::int64_t frame) {
    auto inv = std::make_shared<Invocation>();
    inv->owner = &owner;
    inv->object = object;
    inv->name = std::move(name);
    inv->due = due;
    inv->period = period;
    inv->fn = std::move(fn);
    inv->frame = frame;
    inv->seq = invokeSeq_++;
    invokes_.push_back(std::move(inv));
}

// A null name matches all of the owner's calls. The flag matters beyond the erase: Run may still
// hold the entry in its own list.
void TaskScheduler::CancelInvoke(const Component& owner, const std::string* name) {
    for (auto& inv : invokes_)
        if (inv->owner == &owner && (!name || inv->name == *name)) inv->cancelled = true;
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i->cancelled; }),
                   invokes_.end());
}

// A one-shot call reports false during its own callback, since Run flags it first.
bool TaskScheduler::IsInvoking(const Component& owner, const std::string* name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const auto& inv) {
        return !inv->cancelled && inv->owner == &owner && (!name || inv->name == *name);
    });
}

void TaskScheduler::ForgetObject(ObjectId object) {
    for (auto& inv : invokes_)
        if (inv->object == object) inv->cancelled = true;
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i->cancelled; }),
                   invokes_.end());
    StopAllForObject(object);
}

void TaskScheduler::Run(double now, std::int64_t frame) {
    // Timed calls, in due order (ties by scheduling order).
    std::vector<std::shared_ptr<Invocation>> due;
    // Works from a snapshot, so callbacks can add or cancel entries freely; additions wait for a
    // later Run.
    for (auto& inv : invokes_)
        if (!inv->cancelled && inv->frame < frame && now + kTimeTolerance >= inv->due) due.push_back(inv);
    std::sort(due.begin(), due.end(),
              [](auto& a, auto& b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
    for (auto& inv : due) {
        if (inv->cancelled) continue;
        if (!ResolveObject(inv->object)) {  // scheduled on an object already gone
            inv->cancelled = true;
            continue;
        }
        if (inv->period > 0) {
            // Steps from the old due time, not from now, so lateness does not add up: due 1.0 with
            // period 0.5, run at 1.2, is next due at 1.5. An entry fires at most once per Run.
            inv->due += inv->period;
            inv->frame = frame;
        } else {
            inv->cancelled = true;
        }
        auto fn = inv->fn;  // the call may cancel or replace itself
        fn();
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i->cancelled; }),
                   invokes_.end());

    // Task resumptions. Waits registered during this phase belong to this frame and
    // are left for a later one.
    std::vector<Waiting> ready;
    std::vector<Waiting> later;
    for (auto& w : waiting_) {
        if (w.frame < frame && now + kTimeTolerance >= w.due) ready.push_back(w);
        else later.push_back(w);
    }
    // Replaced before anything resumes, so new waits land in the live list and are not
    // overwritten.
    waiting_ = std::move(later);
    std::stable_sort(ready.begin(), ready.end(), [](const Waiting& a, const Waiting& b) { return a.due < b.due; });
    for (auto& w : ready) ResumeNow(w.state, w.handle);
}

int TaskScheduler::runningCount() const {
    // A task that stopped itself stays listed until it suspends, hence the flag checks.
    return static_cast<int>(
        std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->done && !t->stopped; }));
}

}  // namespace engine
