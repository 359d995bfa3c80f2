#pragma once
// Runs the tasks and timed calls of every component (the world's task phase).
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectId.h"
#include "engine/Task.h"

namespace engine {

class Component;

struct TaskState {
    ObjectId owner;  // the object of the component that started it
    const Component* component = nullptr;
    Task::Handle root;     // owned; destroyed when the task ends
    bool running = false;  // inside a resume right now
    bool stopped = false;
    bool done = false;
};

class TaskScheduler {
public:
    ~TaskScheduler();

    std::shared_ptr<TaskState> Start(const Component& owner, Task task);
    void Stop(TaskState& state);
    void StopAllFor(const Component& owner);
    void StopAllForObject(ObjectId owner);

    // Resumes `h` of `state` at the first frame after `frame` whose time reached `due`.
    void ScheduleWait(std::shared_ptr<TaskState> state, std::coroutine_handle<> h, double due, std::int64_t frame);
    // Resumes a task now (an HTTP completion); no-op when the task has ended.
    void ResumeNow(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h);

    void AddInvoke(const Component& owner, ObjectId object, std::string name, double due, double period,
                   std::function<void()> fn, std::int64_t frame);
    void CancelInvoke(const Component& owner, const std::string* name);
    bool IsInvoking(const Component& owner, const std::string* name) const;
    void ForgetObject(ObjectId object);

    // One task phase: due invokes, then due task resumptions.
    void Run(double now, std::int64_t frame);
    int runningCount() const;

    // The state of the task being resumed right now (awaiters use it).
    static TaskState* current();

private:
    void Resume(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h);
    void Finish(TaskState& state);
    struct Waiting {
        std::shared_ptr<TaskState> state;
        std::coroutine_handle<> handle;
        double due;
        std::int64_t frame;
    };
    struct Invocation {
        const Component* owner = nullptr;
        ObjectId object;
        std::string name;
        double due = 0;
        double period = 0;  // <= 0: once
        std::function<void()> fn;
        std::int64_t frame = 0;
        bool cancelled = false;
        std::uint64_t seq = 0;
    };
    std::vector<std::shared_ptr<TaskState>> tasks_;
    std::vector<Waiting> waiting_;
    std::vector<std::shared_ptr<Invocation>> invokes_;
    std::uint64_t invokeSeq_ = 0;
};

}  // namespace engine
